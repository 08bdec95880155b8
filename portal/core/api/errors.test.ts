import { describe, expect, it, vi } from 'vitest';
import { cleanErrorText, defaultErrorText, errorTextFromResponse, type ErrorMode } from './errors';

const quiet = { info: vi.fn(), warn: vi.fn(), error: vi.fn() };

function answer(status: number, body: unknown): Response {
  return new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });
}

describe('error text rule', () => {
  it.each<[string, ErrorMode, number, unknown, string]>([
    // full
    ['full: errors array', 'full', 400, { errors: ['PAN is invalid', 'UPI is required'], message: 'm' }, 'PAN is invalid, UPI is required'],
    ['full: errors object → first key', 'full', 400, { errors: { Pan: ['bad pan', 'short'], Upi: ['x'] } }, 'bad pan, short'],
    ['full: errors object with text', 'full', 400, { errors: { Name: 'Name required' } }, 'Name required'],
    ['full: errors text', 'full', 400, { errors: 'plain text' }, 'plain text'],
    ['full: message when no errors', 'full', 400, { message: 'Duplicate PAN' }, 'Duplicate PAN'],
    ['full: error then title', 'full', 400, { error: 'E', title: 'T' }, 'E'],
    ['full: title alone', 'full', 400, { title: 'One or more validation errors occurred.' }, 'One or more validation errors occurred.'],
    ['full: not JSON keeps default', 'full', 500, '<html>oops</html>', 'HTTP error! status: 500'],
    ['full: empty object', 'full', 502, {}, 'HTTP error! status: 502'],
    // message first
    ['messageFirst: message wins over errors', 'messageFirst', 400, { message: 'M', errors: ['a'] }, 'M'],
    ['messageFirst: errors array', 'messageFirst', 400, { errors: ['a', 'b'] }, 'a, b'],
    ['messageFirst: errors object as text', 'messageFirst', 400, { errors: { k: 'v' } }, '{"k":"v"}'],
    ['messageFirst: nothing usable', 'messageFirst', 409, { title: 'ignored' }, 'HTTP error! status: 409'],
    // read
    ['read: message', 'read', 404, { message: 'IPO not found' }, 'IPO not found'],
    ['read: errors array', 'read', 400, { errors: ['x', 'y'] }, 'x, y'],
    ['read: errors object ignored', 'read', 400, { errors: { k: 'v' } }, 'HTTP error! status: 400'],
    ['read: not JSON counts as empty', 'read', 500, 'fail', 'HTTP error! status: 500'],
    // status only
    ['statusOnly ignores the body', 'statusOnly', 500, { message: 'details' }, 'HTTP error! status: 500'],
  ])('%s', async (_name, mode, status, body, expected) => {
    const { text } = await errorTextFromResponse(answer(status, body), mode, undefined, quiet);
    expect(text).toBe(expected);
  });

  it('uses an operation\'s own 403 text as the default', async () => {
    const forbidden = 'You do not have permission to view these accounts.';
    expect(defaultErrorText(403, forbidden)).toBe(forbidden);
    expect(defaultErrorText(404, forbidden)).toBe('HTTP error! status: 404');
    const { text } = await errorTextFromResponse(answer(403, ''), 'full', forbidden, quiet);
    expect(text).toBe(forbidden);
  });

  it('logs a body that is not JSON in full mode', async () => {
    const log = { info: vi.fn(), warn: vi.fn(), error: vi.fn() };
    await errorTextFromResponse(answer(400, 'not json'), 'full', undefined, log);
    expect(log.warn).toHaveBeenCalledWith('Could not parse error response:', 'not json');
  });
});

describe('error text cleaning', () => {
  it.each([
    ['Item[0]: PAN already applied', 'PAN already applied'],
    ['item[12] UPI invalid', 'UPI invalid'],
    ['ApplicantId=1234: Duplicate bid', 'Duplicate bid'],
    ['applicantid=ab-12 Duplicate bid', 'Duplicate bid'],
    ['Item[3]: ApplicantId=77: Bid window closed', 'Bid window closed'],
    ['A, Item[1]: B', 'A, B'],
    [' : : leftover  ', 'leftover'],
    ['Item[x]: keeps non-digit brackets', 'Item[x]: keeps non-digit brackets'],
    ['no markers here', 'no markers here'],
  ])('%s → %s', (input, expected) => {
    expect(cleanErrorText(input)).toBe(expected);
  });

  it.each([[42], [null], [undefined], [{ message: 'x' }]])('returns %j unchanged', (value) => {
    expect(cleanErrorText(value)).toBe(value);
  });
});
