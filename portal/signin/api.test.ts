// The sign-in calls and what their answers mean, from tables of answers the service can give.
import { describe, expect, it } from 'vitest';
import { deletedAccountAnswer, tokenAnswer } from '../core/api/testing/records';
import { serviceFake } from '../core/api/testing/serviceFake';
import { answerShape, deletedAccountOf, requestCode, tokenOf, verifyCode } from './api';

describe('service answers', () => {
  it.each([
    [{ success: true, data: { token: 'T1' } }, 'T1'],
    [{ data: { token: '', accessToken: 'T2' } }, 'T2'],
    [{ data: { jwtToken: 'T3' } }, 'T3'],
    [{ data: {}, token: 'TOP' }, undefined],
    [{ token: 'T4' }, 'T4'],
    [{ accessToken: 'T5' }, 'T5'],
    [{ data: null, token: 'T6' }, 'T6'],
    ['BARE', 'BARE'],
    [{ success: true }, undefined],
    [undefined, undefined],
  ])('token of %j is %j', (answer, token) => {
    expect(tokenOf(answer)).toBe(token);
  });

  it.each([
    [{ data: { deletedAt: '2026-12-14 12:00:00', message: 'Gone' } }, { message: 'Gone', deletedAt: '2026-12-14 12:00:00' }],
    [{ data: { deletedReason: 'Asked', message: 'Gone' } }, { message: 'Gone', deletedReason: 'Asked' }],
    [{ data: { deletedAt: null, message: 'Gone' } }, { message: 'Gone' }],
    [{ data: { deletedAt: 'x' }, message: 'top-level message only' }, undefined],
    [{ data: { message: 'OTP sent' } }, undefined],
    [{ message: 'Gone', deletedAt: 'x' }, undefined],
  ])('deleted account of %j is %j', (answer, view) => {
    expect(deletedAccountOf(answer)).toEqual(view);
  });

  it('describes an answer for the log without any of its values', () => {
    const shape = answerShape({ success: true, data: { accessTokn: 'eyJhbGciOi.secret.sig' }, list: [1] });
    expect(shape).toBe('{success: boolean, data: {accessTokn: string}, list: array}');
    expect(shape).not.toContain('secret');
  });
});

describe('request code', () => {
  it.each([
    ['a success (any code it carries is ignored)', 200, { success: true, data: { otp: '123456' } }, { kind: 'sent' }],
    ['an empty success', 204, undefined, { kind: 'sent' }],
    ['a refusal', 429, { message: 'Too many requests' }, { kind: 'refused', status: 429 }],
    [
      'a deleted account, with 403',
      403,
      deletedAccountAnswer('Gone', '2026-12-14 12:00:00'),
      { kind: 'deleted', ok: false, status: 403, account: { message: 'Gone', deletedAt: '2026-12-14 12:00:00' } },
    ],
  ])('%s', async (_name, status, body, outcome) => {
    const service = serviceFake({ 'POST Auth/request-otp': body === undefined ? { status, text: '' } : { status, body } });
    await expect(requestCode('9876543210')).resolves.toEqual(outcome);
    const [call] = service.calls;
    expect(call?.body).toEqual({ mobile: '9876543210' });
    expect(call?.headers).not.toHaveProperty('authorization');
  });

  it('passes a network failure on', async () => {
    serviceFake({ 'POST Auth/request-otp': new TypeError('Failed to fetch') });
    await expect(requestCode('9876543210')).rejects.toThrow('Failed to fetch');
  });
});

describe('verify code', () => {
  it.each([
    ['a token in data', 200, tokenAnswer('T1'), { kind: 'token', token: 'T1' }],
    ['a bare JSON text', 200, 'BARE', { kind: 'token', token: 'BARE' }],
    ['a token beside an empty data', 200, { data: {}, token: 'TOP' }, { kind: 'no-token', shape: '{data: {}, token: string}' }],
    ['a refusal', 400, { message: 'Invalid OTP' }, { kind: 'refused', status: 400 }],
    ['a deleted account', 403, deletedAccountAnswer('Gone'), { kind: 'deleted', account: { message: 'Gone' } }],
  ])('%s', async (_name, status, body, outcome) => {
    const service = serviceFake({ 'POST Auth/verify-otp': { status, body } });
    await expect(verifyCode('9876543210', '123456')).resolves.toEqual(outcome);
    expect(service.calls[0]?.body).toMatchObject({ mobile: '9876543210', otp: '123456', deviceInfo: expect.any(String) });
  });
});
