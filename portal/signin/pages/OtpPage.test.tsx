import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import OtpPage from './OtpPage';
import { jsonAnswer, pageProps } from './testProps';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function setup(answers: (() => Promise<Response>)[], mobile = '9876543210') {
  const fetchMock = vi.fn(() => (answers.shift() ?? (() => Promise.reject(new Error('unexpected call'))))());
  vi.stubGlobal('fetch', fetchMock);
  const props = pageProps({ page: 'otp', mobile });
  render(<OtpPage {...props} />);
  return { props, fetchMock };
}

const verifyButton = () => screen.getByRole('button', { name: 'Verify & Continue' });

async function enterCode(user: ReturnType<typeof userEvent.setup>, code = '123456') {
  await user.click(screen.getByRole('textbox', { name: 'Digit 1 of 6' }));
  await user.paste(code);
}

describe('OTP page', () => {
  it.each([
    ['a token in data', { success: true, data: { token: 'tok-in-data' } }, 'tok-in-data'],
    ['a bare JSON text', 'bare-token', 'bare-token'],
  ])('stores %s and hands over to the frame', async (_case, body, token) => {
    const { props, fetchMock } = setup([() => Promise.resolve(jsonAnswer(typeof body === 'string' ? JSON.stringify(body) : body))]);
    const user = userEvent.setup();
    expect(screen.getByText('+91 98765 43210', { selector: 'strong' })).toBeInTheDocument();
    expect(verifyButton()).toBeDisabled();
    await enterCode(user);
    await user.click(verifyButton());

    expect(props.onSignedIn).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem('authToken')).toBe(token);
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toMatch(/\/api\/Auth\/verify-otp$/);
    expect(JSON.parse(init.body as string)).toMatchObject({ mobile: '9876543210', otp: '123456' });
  });

  it.each([
    ['a token only beside an empty data', jsonAnswer({ data: {}, token: 'top' }), 'Authentication failed. Please try again.'],
    ['a refusal', jsonAnswer({ message: 'Invalid OTP' }, 400), 'Invalid OTP. Please try again.'],
  ])('stores nothing after %s', async (_case, answer, message) => {
    const { props } = setup([() => Promise.resolve(answer)]);
    const user = userEvent.setup();
    await enterCode(user);
    await user.click(verifyButton());
    expect(await screen.findByText(message)).toBeInTheDocument();
    expect(props.onSignedIn).not.toHaveBeenCalled();
    expect(localStorage.getItem('authToken')).toBeNull();
  });

  it('asks for the whole code when submitted short', async () => {
    setup([]);
    const user = userEvent.setup();
    await enterCode(user, '123');
    await user.keyboard('{Enter}');
    expect(screen.getByText('Please enter the complete 6-digit OTP')).toBeInTheDocument();
  });

  it('offers a resend only after 30 s, then counts down again from 0:30', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
    const { fetchMock } = setup([() => Promise.resolve(jsonAnswer({ success: true }))]);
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
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('textbox', { name: 'Digit 1 of 6' })).toHaveFocus();
  });

  it('sends a page without a usable number back to the login page', () => {
    const { props } = setup([], '12345');
    expect(screen.getByRole('status')).toHaveTextContent('Redirecting you to login…');
    expect(props.onChangeNumber).toHaveBeenCalled();
  });
});
