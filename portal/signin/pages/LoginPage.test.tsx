import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import LoginPage from './LoginPage';
import { jsonAnswer, pageProps } from './testProps';

afterEach(() => {
  vi.unstubAllGlobals();
});

function setup(answer: () => Promise<Response>) {
  const fetchMock = vi.fn(answer);
  vi.stubGlobal('fetch', fetchMock);
  const props = pageProps();
  render(<LoginPage {...props} />);
  return { props, fetchMock, user: userEvent.setup() };
}

const field = () => screen.getByRole('textbox', { name: 'Mobile Number' });
const send = () => screen.getByRole('button', { name: 'Send OTP' });

describe('login page', () => {
  it('keeps digits of a paste, sends the number without a token and hands it to the frame', async () => {
    localStorage.setItem('authToken', 'stale-token-from-earlier');
    const { props, fetchMock, user } = setup(() => Promise.resolve(jsonAnswer({ success: true, data: { otp: '123456' } })));
    expect(send()).toBeDisabled();
    await user.click(field());
    await user.paste('+91 98765-43210 99');
    expect(field()).toHaveValue('9198765432');
    await user.clear(field());
    await user.paste('98765 43210');
    await user.click(send());

    expect(props.onCodeSent).toHaveBeenCalledWith('9876543210');
    expect(localStorage.getItem('mobileNumber')).toBe('9876543210');
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toMatch(/\/api\/Auth\/request-otp$/);
    expect(init.headers).not.toHaveProperty('Authorization');
    expect(JSON.parse(init.body as string)).toEqual({ mobile: '9876543210' });
  });

  it.each([
    ['a refusal', () => Promise.resolve(jsonAnswer({ message: 'Too many requests' }, 429))],
    ['a network failure', () => Promise.reject(new TypeError('Failed to fetch'))],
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
    const { props, user } = setup(() =>
      Promise.resolve(
        jsonAnswer(
          { success: false, data: { message: 'This account was deleted.', deletedAt: 'soon', deletedReason: 'Asked by user' } },
          403,
        ),
      ),
    );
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
