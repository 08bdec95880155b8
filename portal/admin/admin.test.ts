import { describe, expect, it } from 'vitest';
import { platformOf, readAppVersions } from './api';
import { extractUserList } from '../core/api';
import { readIpoList } from '../ipo';
import { ipoChoices } from './ipoChoices';
import { broadcastFrom, searchUserRows, userRow } from './rules';

describe('administrator rules', () => {
  it('files versions by trimmed, lower-cased platform from a data-wrapped answer', () => {
    const entries = readAppVersions({ success: true, data: [{ platform: 'Android ', version: '2.0.27' }, { platform: 'web' }] });
    expect(entries.map(platformOf)).toEqual(['android', null]);
    expect(readAppVersions('not json')).toEqual([]);
  });

  it('searches name, mobile and e-mail ignoring case', () => {
    const rows = extractUserList([
      { id: 1, name: 'Meera Iyer', mobile: '9000000001', email: 'meera@x.in' },
      { id: 2, fullName: 'Rohan Mehta', mobile: '9000000002', email: null, role: null },
    ]).map(userRow);
    expect(rows[1]).toMatchObject({ name: 'Rohan Mehta', email: '', role: 'User' });
    expect(searchUserRows(rows, ' MEERA ').map((r) => r.id)).toEqual(['1']);
    expect(searchUserRows(rows, '0002').map((r) => r.id)).toEqual(['2']);
    expect(searchUserRows(rows, '@x.in').map((r) => r.id)).toEqual(['1']);
  });

  it('sends an IPO notification without a chosen IPO as type IPO and no ipoId', () => {
    const request = broadcastFrom({ aboutIpo: true, ipoId: '', title: ' Listing today ', message: '  ' }, false);
    expect(request).toEqual({
      notificationType: 'IPO',
      title: 'Listing today',
      message: 'Listing today',
      channel: 'PUSH',
      broadcastReason: 'IPO related notification',
      dryRun: false,
      filter: { sendToAll: true, onlyWithActiveDevices: true },
    });
    expect(broadcastFrom({ aboutIpo: false, ipoId: '7', title: 'Hi', message: 'Body' }, true)).toMatchObject({
      notificationType: 'CUSTOM',
      broadcastReason: 'Broadcast by admin',
      dryRun: true,
    });
    expect(broadcastFrom({ aboutIpo: true, ipoId: '7', title: 'Hi', message: '' }, false).ipoId).toBe('7');
  });

  it('lists open IPOs before closed ones, by ipoId, id or symbol', () => {
    expect(
      ipoChoices(
        readIpoList({ data: { ipos: [{ ipoId: 11, name: 'Alpha', symbol: 'ALP' }] } }),
        readIpoList([{ symbol: 'BET', name: '' }, { name: 'no key' }]),
      ),
    ).toEqual([
      { value: '11', label: 'Alpha (ALP)' },
      { value: 'BET', label: 'BET (BET)' },
    ]);
  });
});
