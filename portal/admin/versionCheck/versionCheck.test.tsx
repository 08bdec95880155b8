import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { buildId } from '../../core/config';
import { deployedBuild, isUpdate, withCacheBuster, withoutCacheBuster } from './rules';
import { UpdateToast, checkForUpdate } from './UpdateToast';

describe('comparing builds', () => {
  it.each([
    ['the same id', { version: '1789562058729' }, '1789562058729', false],
    ['another id', { version: '1789562099999' }, '1789562058729', true],
    ['an older id (any difference counts)', { version: '1700000000000' }, '1789562058729', true],
    ['the same id as a number', { version: 1789562058729 }, '1789562058729', false],
    ['the same id with spaces', { version: ' 1789562058729 ' }, '1789562058729', false],
    ['no version', {}, '1789562058729', false],
    ['a blank version', { version: '  ' }, '1789562058729', false],
    ['a version of another type', { version: { id: 1 } }, '1789562058729', false],
    ['not an object', 'oops', '1789562058729', false],
  ])('%s: update %s', (_name, answer, running, expected) => {
    expect(isUpdate(answer, running)).toBe(expected);
  });

  it('reads the deployed id', () => {
    expect(deployedBuild({ version: 42 })).toBe('42');
  });
});

describe('the cache-buster', () => {
  it.each([
    ['http://x/dashboard?upd=1&tab=sme#top', '/dashboard?tab=sme#top'],
    ['http://x/settings?upd=99', '/settings'],
    ['http://x/settings?tab=1', null],
  ])('%s without it is %s', (href, clean) => {
    expect(withoutCacheBuster(href)).toBe(clean);
  });

  it('replaces an old value and keeps the rest', () => {
    expect(withCacheBuster('http://x/bids?upd=1&a=2#f', 5)).toBe('http://x/bids?upd=5&a=2#f');
  });
});

describe('update check', () => {
  beforeEach(() => {
    for (const level of ['log', 'warn'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
  });
  afterEach(() => vi.restoreAllMocks());

  const serving = (version: unknown) =>
    vi.fn(() => Promise.resolve(new Response(JSON.stringify({ version }), { status: 200 })));

  it('asks the own origin with a fresh time stamp and reports another build', async () => {
    const fetch = serving(`${buildId}1`);
    await expect(checkForUpdate(fetch, () => 1234)).resolves.toBe(true);
    expect(fetch).toHaveBeenCalledWith('/version.json?t=1234', { cache: 'no-store' });
    await expect(checkForUpdate(serving(buildId))).resolves.toBe(false);
  });

  it('stays silent on a failure', async () => {
    const failing = vi.fn(() => Promise.resolve(new Response('', { status: 404 })));
    await expect(checkForUpdate(failing)).resolves.toBe(false);
    expect(console.warn).toHaveBeenCalledWith('[VersionCheck]', 'Failed to check for app version updates:', expect.anything());
  });

  it('shows the toast; "Later" hides it and no trigger asks again in this session', async () => {
    const fetch = vi.spyOn(globalThis, 'fetch').mockImplementation(() =>
      Promise.resolve(new Response(JSON.stringify({ version: `${buildId}9` }), { status: 200 })),
    );
    render(<UpdateToast />);
    expect(await screen.findByText('New version of Vellora is ready!')).toBeInTheDocument();
    expect(screen.getByText('UPDATE AVAILABLE')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Later' }));
    expect(screen.queryByText('New version of Vellora is ready!')).toBeNull();
    expect(sessionStorage.getItem('updateDismissed')).toBe('1');
    const asked = fetch.mock.calls.length;
    act(() => {
      window.dispatchEvent(new Event('focus'));
      window.dispatchEvent(new CustomEvent('navigate', { detail: { page: 'bids' } }));
      document.dispatchEvent(new Event('visibilitychange'));
    });
    expect(fetch.mock.calls.length).toBe(asked);
  });
});
