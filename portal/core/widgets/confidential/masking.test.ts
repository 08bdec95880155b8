import { beforeEach, describe, expect, it } from 'vitest';
import { maskText } from './masking';
import { confidentialMode, loadConfidentialPrefs, parsePrefs, prefsKey } from './store';

describe('masking rules', () => {
  it.each([
    // name
    ['name', 'Ravi Kumar', 'R*** K****'],
    ['name', 'Al Bob', 'A* B**'],
    ['name', 'A B', 'A B'],
    ['name', 'Ravi  Kumar', 'R***  K****'],
    ['name', '   ', '   '],
    ['name', 'श्री', 'श***'],
    // pan
    ['pan', 'ABCDE', '*****'],
    ['pan', 'ABC', '***'],
    ['pan', 'ABCDE1234F', 'AB*****34F'],
    ['pan', 'ABCDEF', 'AB*DEF'],
    // upi
    ['upi', 'ab', '**'],
    ['upi', 'abc', 'a*c'],
    ['upi', 'ab@okhdfc', '**@okhdfc'],
    ['upi', 'ravi.k@ybl', 'r****k@ybl'],
    ['upi', 'a@b@c', '*@b@c'],
    ['upi', '@ybl', '@ybl'],
    // demat
    ['demat', '12', '**'],
    ['demat', '123', '1*3'],
    ['demat', '123456', '1****6'],
    ['demat', '1234567', '12***67'],
    ['demat', 'IN30012345', 'IN******45'],
    ['demat', '123456789012', '1234****9012'],
    ['demat', '1208160012345678', '1208********5678'],
    // not masked types and empty values
    ['mobile', '9876543210', '9876543210'],
    ['pan', '', ''],
  ])('%s %j → %j', (type, input, expected) => {
    expect(maskText(type, input)).toBe(expected);
  });
});

describe('preferences', () => {
  const defaults = { enabled: false, fields: { name: true, pan: true, demat: true, upi: true }, revealEnabled: true, autoHideSeconds: 10 };
  it.each([
    ['nothing stored', null, defaults],
    ['not JSON', '{oops', defaults],
    ['a JSON list', '[1]', defaults],
    ['fields merged key by key', '{"enabled":true,"fields":{"name":false}}', { ...defaults, enabled: true, fields: { ...defaults.fields, name: false } }],
    ['zero auto-hide', '{"autoHideSeconds":0}', defaults],
    ['text auto-hide', '{"autoHideSeconds":"abc"}', defaults],
    ['valid auto-hide', '{"autoHideSeconds":5,"revealEnabled":false}', { ...defaults, autoHideSeconds: 5, revealEnabled: false }],
    ['wrong types keep defaults', '{"enabled":"yes","fields":{"pan":"no"}}', defaults],
  ])('%s', (_name, raw, expected) => {
    expect(parsePrefs(raw)).toEqual(expected);
  });

  beforeEach(() => loadConfidentialPrefs());

  it('masks only the switched-on fields, and persists every change', () => {
    confidentialMode.setEnabled(true);
    for (const field of ['name', 'demat', 'upi'] as const) confidentialMode.setField(field, false);
    expect(confidentialMode.mask('pan', 'ABCDE1234F')).toBe('AB*****34F');
    expect(confidentialMode.mask('name', 'Ravi Kumar')).toBe('Ravi Kumar');
    expect(confidentialMode.isMasked('mobile')).toBe(false);
    expect(JSON.parse(localStorage.getItem(prefsKey) ?? '{}')).toMatchObject({ enabled: true, fields: { pan: true, name: false } });

    confidentialMode.setAutoHideSeconds(Number.NaN);
    expect(confidentialMode.prefs.autoHideSeconds).toBe(10);
  });

  it('keeps working in memory when storage refuses writes', () => {
    const original = Storage.prototype.setItem;
    Storage.prototype.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
    try {
      confidentialMode.setEnabled(true);
      expect(confidentialMode.isMasked('pan')).toBe(true);
    } finally {
      Storage.prototype.setItem = original;
    }
  });
});
