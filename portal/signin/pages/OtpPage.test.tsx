import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { envelope, tokenAnswer } from '../../core/api/testing/records';
import { serviceFake, type RouteTable } from '../../core/api/testing/serviceFake';
import { makeToken } from '../../core/api/testing/tokens';
import OtpPage from './OtpPage';
import { pageProps } from './testProps';

afterEach(() => {
  vi.useRealTimers();
});

function setup(routes: RouteTable, mobile = '9876543210') {
  const service = serviceFake(routes);
  const props = pageProps({ page: 'otp', mobile });
  render(<OtpPage {...props} />);
  return { props, service };
}

const verifyButton = () => screen.getByRole('button', { name: 'Verify & Continue' });

async function enterCode(user: ReturnType<typeof userEvent.setup>, code = '123456') {
  await user.click(screen.getByRole('textbox', { name: 'Digit 1 of 6' }));
  await user.paste(code);
}

describe('OTP page', () => {
  it.each([
    ['a token in data', tokenAnswer('tok-in-data'), 'tok-in-data'],
    ['a bare JSON text', 'bare-token', 'bare-token'],
  ])('stores %s and hands over to the frame', async (_case, body, token) => {
    const { props, service } = setup({ 'POST Auth/verify-otp': { body } });
    const user = userEvent.setup();
    expect(screen.getByText('+91 98765 43210', { selector: 'strong' })).toBeInTheDocument();
    expect(verifyButton()).toBeDisabled();
    await enterCode(user);
    await user.click(verifyButton());

    expect(props.onSignedIn).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem('authToken')).toBe(token);
    const [request] = service.calls;
    expect(request?.path).toBe('Auth/verify-otp');
    expect(request?.body).toMatchObject({ mobile: '9876543210', otp: '123456' });
  });

  it("clears the stored data of the user whose session expired when someone else signs in", async () => {
    localStorage.setItem('authToken', makeToken({ sub: 'u-1', exp: 1 }));
    localStorage.setItem('auth', '1');
    localStorage.setItem('adminUserFilter', '__all__');
    localStorage.setItem('userProfile', '{"name":"Asha"}');
    const token = makeToken({ sub: 'u-2', exp: Math.floor(Date.now() / 1000) + 3600 });
    const { props } = setup({ 'POST Auth/verify-otp': { body: tokenAnswer(token) } });
    const user = userEvent.setup();
    await enterCode(user);
    await user.click(verifyButton());

    expect(props.onSignedIn).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem('authToken')).toBe(token);
    expect(localStorage.getItem('mobileNumber')).toBe('9876543210');
    expect(localStorage.getItem('adminUserFilter')).toBeNull();
    expect(localStorage.getItem('userProfile')).toBeNull();
  });

  it.each([
    ['a token only beside an empty data', { body: { data: {}, token: 'top' } }, 'Authentication failed. Please try again.'],
    ['a refusal', { status: 400, body: { message: 'Invalid OTP' } }, 'Invalid OTP. Please try again.'],
  ])('stores nothing after %s', async (_case, answer, message) => {
    const { props } = setup({ 'POST Auth/verify-otp': answer });
    const user = userEvent.setup();
    await enterCode(user);
    await user.click(verifyButton());
    expect(await screen.findByText(message)).toBeInTheDocument();
    expect(props.onSignedIn).not.toHaveBeenCalled();
    expect(localStorage.getItem('authToken')).toBeNull();
  });

  it('asks for the whole code when submitted short', async () => {
    setup({});
    const user = userEvent.setup();
    await enterCode(user, '123');
    await user.keyboard('{Enter}');
    expect(screen.getByText('Please enter the complete 6-digit OTP')).toBeInTheDocument();
  });

  it('offers a resend only after 30 s, then counts down again from 0:30', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
    const { service } = setup({ 'POST Auth/request-otp': { body: envelope(null) } });
    expect(screen.getByText('Resend OTP in 0:30')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(29_000));
    expect(screen.getByText('Resend OTP in 0:01')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Resend OTP' })).not.toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1_000));
    await act(async () => {
      screen.getByRole('button', { name: 'Resend OTP' }).click();
      await Promise.resolve();
    });
    expect(await screen.findByText('A new code is on its way.')).toBeInTheDocument();
    expect(screen.getByText('Resend OTP in 0:30')).toBeInTheDocument();
    expect(service.calls).toHaveLength(1);
    expect(screen.getByRole('textbox', { name: 'Digit 1 of 6' })).toHaveFocus();
  });

  it('sends a page without a usable number back to the login page', () => {
    const { props } = setup({}, '12345');
    expect(screen.getByRole('status')).toHaveTextContent('Redirecting you to login…');
    expect(props.onChangeNumber).toHaveBeenCalled();
  });
});
