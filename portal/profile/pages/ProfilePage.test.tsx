import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { api, ServiceError } from '../../core/api';
import { signIn } from '../../core/api/testing/tokens';
import '../api';
import ProfilePage from './ProfilePage';

const future = () => Math.floor(Date.now() / 1000) + 600;

beforeEach(() => {
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
  signIn({ sub: '42', exp: future() }, '9000000003');
});
afterEach(() => vi.restoreAllMocks());

function profile(email: string, verified: boolean) {
  vi.spyOn(api.users, 'getProfile').mockResolvedValue({ name: 'Priya Nair', email, isEmailVerified: verified, dob: '1992-03-04T00:00:00Z' });
}

const emailBox = () => screen.getByRole('textbox', { name: 'Email' });

describe('profile page', () => {
  it('fills the form from the service and saves without an e-mail', async () => {
    profile('', false);
    const update = vi.spyOn(api.users, 'updateProfile').mockResolvedValue();
    render(<ProfilePage />);
    expect(await screen.findByDisplayValue('Priya Nair')).toBeInTheDocument();
    expect(screen.getByDisplayValue('9000000003')).toBeDisabled();
    expect(screen.getByDisplayValue('1992-03-04')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(await screen.findByRole('status')).toHaveTextContent(/^Profile saved successfully!$/);
    expect(update).toHaveBeenCalledWith({ name: 'Priya Nair', email: '', dob: '1992-03-04T00:00:00.000Z' });
    expect(screen.queryByRole('button', { name: 'Verify Email' })).toBeNull();
    expect(JSON.parse(localStorage.getItem('userProfile') ?? '{}')).toMatchObject({ mobileNumber: '9000000003', fullName: 'Priya Nair' });
  });

  it('shows a failure as an error even when its text says "successfully"', async () => {
    profile('', false);
    vi.spyOn(api.users, 'updateProfile').mockRejectedValue(new ServiceError('Name was not saved successfully', 400));
    render(<ProfilePage />);
    await screen.findByDisplayValue('Priya Nair');
    await userEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Name was not saved successfully');
    expect(screen.getByRole('alert')).toHaveClass('v-profile-outcome--error');
  });

  it('keeps the taken-e-mail text up and names the support address', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      profile('', false);
      vi.spyOn(api.users, 'updateProfile').mockRejectedValue(new ServiceError('This email already exists in another account', 409));
      render(<ProfilePage />);
      await screen.findByDisplayValue('Priya Nair');
      await userEvent.type(emailBox(), 'priya@example.in');
      await userEvent.click(screen.getByRole('button', { name: 'Save' }));
      const alert = await screen.findByRole('alert');
      expect(alert).toHaveTextContent(/This email is already verified in another account\..*please email to \S+@\S+ with necessary proofs/);
      vi.advanceTimersByTime(6000);
      expect(screen.getByRole('alert')).toBe(alert);
    } finally {
      vi.useRealTimers();
    }
  });

  it('hides the badge as soon as a verified e-mail changes, and offers verification only once it is saved', async () => {
    profile('priya@example.in', true);
    vi.spyOn(api.users, 'updateProfile').mockResolvedValue();
    const verify = vi.spyOn(api.users, 'verifyEmail').mockResolvedValue();
    render(<ProfilePage />);
    expect(await screen.findByText('✓ Verified')).toBeInTheDocument();

    await userEvent.type(emailBox(), 'x');
    expect(screen.queryByText('✓ Verified')).toBeNull();
    await userEvent.clear(emailBox());
    await userEvent.type(emailBox(), 'priya.nair@example.in');
    expect(screen.queryByRole('button', { name: 'Verify Email' })).toBeNull();

    await userEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(await screen.findByText(/Please use the Verify Email option/)).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Verify Email' }));
    const dialog = screen.getByRole('dialog', { name: 'Verify Email' });
    expect(dialog).toHaveTextContent('Enter the 6-digit verification code sent to priya.nair@example.in');
    await userEvent.type(screen.getByRole('textbox', { name: 'Verification code' }), '12a3456789');
    expect(screen.getByRole('textbox', { name: 'Verification code' })).toHaveValue('123456');
    await userEvent.click(screen.getByRole('button', { name: 'Verify' }));
    expect(verify).toHaveBeenCalledWith('123456');
    expect(await screen.findByText('✓ Verified')).toBeInTheDocument();
    expect(screen.getByText('Email verified successfully!')).toBeInTheDocument();
  });

  it('falls back to the saved copy when the service cannot be reached', async () => {
    vi.spyOn(api.users, 'getProfile').mockRejectedValue(new TypeError('Failed to fetch'));
    localStorage.setItem('userProfile', JSON.stringify({ fullName: 'Saved Name', email: 's@x.in', dob: '1990-01-02', isEmailVerified: true }));
    render(<ProfilePage />);
    expect(await screen.findByDisplayValue('Saved Name')).toBeInTheDocument();
    expect(screen.getByText('✓ Verified')).toBeInTheDocument();
  });
});

describe('leaving Vellora', () => {
  it('asks for a reason, then deactivates with it and ends the session', async () => {
    profile('', false);
    const remove = vi.spyOn(api.users, 'deleteAccount').mockResolvedValue();
    const logout = vi.fn();
    window.addEventListener('logout', logout);
    try {
      render(<ProfilePage />);
      await userEvent.click(screen.getByRole('button', { name: 'Deactivate or Delete Account' }));
      const dialog = screen.getByRole('dialog', { name: 'Confirm Account Removal' });
      expect(screen.getByRole('radio', { name: /Deactivate \(can be restored\)/ })).toBeChecked();
      await userEvent.click(screen.getByRole('button', { name: 'Deactivate' }));
      expect(dialog).toHaveTextContent('Please tell us why you are leaving.');
      expect(remove).not.toHaveBeenCalled();

      await userEvent.click(screen.getByRole('radio', { name: /Permanently delete/ }));
      await userEvent.type(screen.getByRole('textbox', { name: /Reason for leaving/ }), '  Moving abroad  ');
      await userEvent.click(screen.getByRole('button', { name: 'Permanently Delete' }));
      await waitFor(() => expect(logout).toHaveBeenCalledTimes(1));
      expect(remove).toHaveBeenCalledWith('42', true, 'Moving abroad');
    } finally {
      window.removeEventListener('logout', logout);
    }
  });

  it('shows the service error and stays open', async () => {
    profile('', false);
    vi.spyOn(api.users, 'deleteAccount').mockRejectedValue(new ServiceError('User not found', 404));
    render(<ProfilePage />);
    await userEvent.click(screen.getByRole('button', { name: 'Deactivate or Delete Account' }));
    await userEvent.type(screen.getByRole('textbox', { name: /Reason for leaving/ }), 'Too many apps');
    await userEvent.click(screen.getByRole('button', { name: 'Deactivate' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('User not found');
    expect(screen.getByRole('dialog', { name: 'Confirm Account Removal' })).toBeInTheDocument();
  });
});
