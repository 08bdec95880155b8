import { describe, expect, it } from 'vitest';
import { brokerRows } from './brokers';
import { badgeAnnouncement, brokerDetails, dpIdDisplayName, lookupDpId, lookupUpiApp, monogramLetters, normaliseDpId, upiHandle } from './lookup';
import { readRemoteLogos } from './logos';
import { upiAppRows } from './upiApps';

const count = <T>(rows: readonly T[], pick: (row: T) => string): Record<string, number> =>
  rows.reduce<Record<string, number>>((acc, row) => {
    acc[pick(row)] = (acc[pick(row)] ?? 0) + 1;
    return acc;
  }, {});

describe('broker catalogue', () => {
  it('holds 98 participants under 74 brands with the expected mix', () => {
    expect(brokerRows).toHaveLength(98);
    expect(new Set(brokerRows.map((r) => r.brandName)).size).toBe(74);
    expect(count(brokerRows, (r) => r.depository)).toEqual({ CDSL: 63, NSDL: 35 });
    expect(count(brokerRows, (r) => r.category)).toEqual({
      'Full Service Broker': 54,
      'Discount Broker': 20,
      'Bank Broker': 19,
      'Custodian / Institutional': 5,
    });
  });

  it('keys every row by a unique, well-formed DP ID whose form matches its depository', () => {
    expect(new Set(brokerRows.map((r) => r.dpId)).size).toBe(brokerRows.length);
    for (const row of brokerRows) {
      expect(row.dpId).toMatch(row.depository === 'NSDL' ? /^IN\d{6}$/ : /^\d{8}$/);
      if (row.website) expect(row.website).toMatch(/^https:\/\//);
    }
  });
});

describe('UPI app catalogue', () => {
  it('holds 46 apps and 83 lower-case handles, each used by one app only', () => {
    expect(upiAppRows).toHaveLength(46);
    const handles = upiAppRows.flatMap((r) => r.handles);
    expect(handles).toHaveLength(83);
    expect(new Set(handles).size).toBe(83);
    for (const h of handles) expect(h).toMatch(/^[a-z][a-z0-9]*$/);
  });
});

describe('DP ID lookup', () => {
  it.each([
    ['in301348abcdefgh', 'IN301348', 'ICICI Bank'],
    ['1208160012345678', '12081600', 'Zerodha'],
    [' 12033204 ', '12033204', 'Angel One'],
    ['IN300142', 'IN300142', 'HSBC Custody'],
    ['9999999912345678', '99999999', 'Central Depository Services (India) Limited'],
    ['IN999999', 'IN999999', 'National Securities Depository Limited'],
  ])('%j is %s, shown as %s', (input, dpId, name) => {
    const found = lookupDpId(input);
    expect(found?.dpId).toBe(dpId);
    expect(found && dpIdDisplayName(found)).toBe(name);
  });

  it.each([['IN12345'], ['ABCDEFGH'], [''], [null], ['1234567'], ['IN1234X6']])('%j is not a DP ID', (input) => {
    expect(normaliseDpId(input)).toBeUndefined();
    expect(lookupDpId(input)).toBeUndefined();
  });

  it('describes a listed participant row by row and a fallback by its depository only', () => {
    const zerodha = lookupDpId('12081600');
    if (!zerodha) throw new Error('Zerodha not found');
    const details = brokerDetails(zerodha);
    expect(details.map((d) => d.label)).toEqual(['Legal Name', 'Category', 'Depository', 'Website']);
    expect(badgeAnnouncement('Zerodha', details)).toBe(
      'Zerodha. Legal Name: ZERODHA BROKING LIMITED. Category: Discount Broker. Depository: CDSL. Website: https://zerodha.com',
    );
    const unknown = lookupDpId('IN999999');
    if (!unknown) throw new Error('fallback expected');
    expect(brokerDetails(unknown)).toEqual([{ label: 'Depository', value: 'National Securities Depository Limited' }]);
    // A participant without a known website leaves that row out.
    const alb = lookupDpId('12064900');
    expect(alb && brokerDetails(alb).map((d) => d.label)).toEqual(['Legal Name', 'Category', 'Depository']);
  });
});

describe('UPI app lookup', () => {
  it.each([
    ['ravi@OKAXIS ', 'okaxis', 'Google Pay'],
    ['a.b@ybl', 'ybl', 'PhonePe'],
    ['x@kotak811', 'kotak811', 'Kotak Mahindra Bank (Kotak 811)'],
    ['x@y@upi', 'y@upi', undefined],
    ['someone@unknownbank', 'unknownbank', undefined],
    ['ravi@', undefined, undefined],
    ['ravi', undefined, undefined],
    ['', undefined, undefined],
  ])('%j has handle %j and app %j', (upi, handle, app) => {
    expect(upiHandle(upi)).toBe(handle);
    expect(lookupUpiApp(upi)?.name).toBe(app);
  });
});

describe('monograms and the logo setting', () => {
  it.each([
    ['Zerodha', 'Z'],
    ['Angel One', 'AO'],
    ['Shoonya (Finvasia)', 'S'],
    ['5paisa', '5'],
    ['m.Stock (Mirae Asset)', 'MS'],
    ['Sykes & Ray Equities', 'SR'],
    ['Central Depository Services (India) Limited', 'CD'],
  ])('%s → %s', (name, letters) => {
    expect(monogramLetters(name)).toBe(letters);
  });

  it.each([
    [undefined, false],
    ['', false],
    ['0', false],
    ['1', true],
    ['TRUE', true],
  ])('VELLORA_REMOTE_LOGOS=%j → %s', (value, on) => {
    expect(readRemoteLogos(value)).toBe(on);
  });

  it('refuses an unclear setting', () => {
    expect(() => readRemoteLogos('maybe')).toThrow(/VELLORA_REMOTE_LOGOS/);
  });
});
