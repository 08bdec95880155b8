import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { deletedAccountAnswer, envelope } from '../../core/api/testing/records';
import { serviceFake, type FakeHandler } from '../../core/api/testing/serviceFake';
import LoginPage from './LoginPage';
import { pageProps } from './testProps';

function setup(answer: FakeHandler) {
  const service = serviceFake({ 'POST Auth/request-otp': answer });
  const props = pageProps();
  render(<LoginPage {...props} />);
  return { props, service, user: userEvent.setup() };
}

const field = () => screen.getByRole('textbox', { name: 'Mobile Number' });
const send = () => screen.getByRole('button', { name: 'Send OTP' });

describe('login page', () => {
  it('keeps the number of a paste, sends it without a token and hands it to the frame', async () => {
    localStorage.setItem('authToken', 'stale-token-from-earlier');
    const { props, service, user } = setup({ body: envelope({ otp: '123456' }) });
    expect(send()).toBeDisabled();
    await user.click(field());
    await user.paste('+91 98765-43210 99');
    expect(field()).toHaveValue('9876543210');
    await user.clear(field());
    await user.paste('98765 43210');
    await user.click(send());

    expect(props.onCodeSent).toHaveBeenCalledWith('9876543210');
    expect(localStorage.getItem('mobileNumber')).toBe('9876543210');
    const [request] = service.calls;
    expect(request?.path).toBe('Auth/request-otp');
    expect(request?.headers).not.toHaveProperty('authorization');
    expect(request?.body).toEqual({ mobile: '9876543210' });
  });

  it.each([
    ['+91 98765 43210', '9876543210'],
    ['098765 43210', '9876543210'],
    ['9198765432', '9198765432'],
  ])('a paste of %j keeps %j', async (pasted, kept) => {
    const { user } = setup({});
    await user.click(field());
    await user.paste(pasted);
    expect(field()).toHaveValue(kept);
  });

  it.each([
    ['nothing typed', '', 'Mobile number is required'],
    ['five digits', '98765', 'Mobile number must be exactly 10 digits'],
  ])('Enter with %s shows the check instead of doing nothing', async (_name, typed, message) => {
    const { props, service, user } = setup({});
    await user.click(field());
    if (typed) await user.type(field(), typed);
    await user.keyboard('{Enter}');
    expect(screen.getByRole('alert')).toHaveTextContent(message);
    expect(service.calls).toHaveLength(0);
    expect(props.onCodeSent).not.toHaveBeenCalled();
    await user.type(field(), '1');
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });

  it('sends the number on Enter once it is complete', async () => {
    const { props, user } = setup({ body: envelope(null) });
    await user.type(field(), '9876543210{Enter}');
    expect(props.onCodeSent).toHaveBeenCalledWith('9876543210');
  });

  it.each([
    ['a refusal', { status: 429, body: { message: 'Too many requests' } }],
    ['a network failure', new TypeError('Failed to fetch')],
  ])('shows the failure text after %s and stays', async (_case, answer) => {
    const { props, user } = setup(answer);
    await user.type(field(), '9876543210');
    await user.click(send());
    expect(await screen.findByText('Failed to send OTP. Please try again.')).toBeInTheDocument();
    expect(props.onCodeSent).not.toHaveBeenCalled();
    await user.type(field(), '{Backspace}');
    expect(screen.queryByText('Failed to send OTP. Please try again.')).not.toBeInTheDocument();
  });

  it('shows the deleted-account view for a 403 that carries one, and returns to an empty form', async () => {
    const { props, user } = setup({
      status: 403,
      body: deletedAccountAnswer('This account was deleted.', 'soon', 'Asked by user'),
    });
    await user.type(field(), '9876543210');
    await user.click(send());

    expect(await screen.findByRole('heading', { name: 'Account Deleted' })).toBeInTheDocument();
    expect(screen.getByText('This account was deleted.')).toBeInTheDocument();
    expect(screen.getByText('Deleted on').nextSibling).toHaveTextContent('soon');
    expect(screen.getByText('Asked by user')).toBeInTheDocument();
    expect(screen.getByRole('link', { name: /^Contact / })).toHaveAttribute('href', expect.stringMatching(/^mailto:/));
    expect(screen.queryByText('Failed to send OTP. Please try again.')).not.toBeInTheDocument();
    expect(props.onCodeSent).not.toHaveBeenCalled();

    await user.click(screen.getByRole('button', { name: 'Use a different mobile number' }));
    expect(field()).toHaveValue('');
  });
});
