import { describe, expect, it } from 'vitest';
import {
  cleanBankAccount,
  cleanClientId,
  cleanDpId,
  cleanIfsc,
  cleanName,
  cleanPan,
  dpIdOnFocus,
  emptyForm,
  formRuleInput,
  switchType,
  validateAccount,
  writeFields,
  type AccountFormValues,
  type RuleInput,
} from './form';

describe('cleaning while typing', () => {
  it.each([
    [cleanPan, 'abcde1234f', 'ABCDE1234F'],
    [cleanPan, '12345', ''],
    [cleanPan, 'ab-cd e1234fzz', 'ABCDE1234F'],
    [cleanPan, 'ABCDEF1234', 'ABCDE123'],
    [cleanName, "Ravi  K. D'Souza 2", 'Ravi K DSouza '],
    [cleanName, 'Asha\t\tRao', 'Asha Rao'],
    [cleanDpId, '123456', 'IN123456'],
    [cleanDpId, 'IN1234567', 'IN123456'],
    [cleanDpId, 'in30a1348', 'IN301348'],
    [cleanDpId, 'IN', 'IN'],
    [cleanDpId, 'X9', 'IN9'],
    [cleanIfsc, 'sbin-0001 707x', 'SBIN0001707'],
    [cleanBankAccount, '0012 3456 7890 1234 5678 9', '001234567890123456'],
  ] as const)('%o(%j) → %j', (clean, input, output) => {
    expect(clean(input)).toBe(output);
  });

  it.each([
    ['CDSL', '1208-1600-1234-5678-99', '1208160012345678'],
    ['NSDL', '1234567890', '12345678'],
  ] as const)('a %s client id keeps digits up to its length', (type, input, output) => {
    expect(cleanClientId(input, type)).toBe(output);
  });

  it.each([
    ['', 'IN'],
    ['12', 'IN'],
    ['IN12', 'IN12'],
  ])('the DP ID field shows %j as %j on focus', (value, shown) => {
    expect(dpIdOnFocus(value)).toBe(shown);
  });

  it('switching depository keeps what still fits', () => {
    const nsdl: AccountFormValues = { ...emptyForm('NSDL'), clientId: '12345678', dpId: 'IN301348' };
    expect(switchType(nsdl, 'CDSL')).toMatchObject({ type: 'CDSL', clientId: '12345678', dpId: '' });
    const cdsl: AccountFormValues = { ...emptyForm('CDSL'), clientId: '1208160012345678' };
    expect(switchType(cdsl, 'NSDL')).toMatchObject({ type: 'NSDL', clientId: '12081600', dpId: 'IN' });
  });
});

const good: RuleInput = {
  type: 'CDSL',
  applicantName: 'Ravi Kumar',
  panNumber: 'ABCPK1234Q',
  upiId: 'ravi.k@okaxis',
  clientId: '1208160012345678',
  dpId: '',
  bankAccountNumber: '',
  bankIFSC: '',
};

describe('field rules', () => {
  it('accept a complete CDSL and NSDL account', () => {
    expect(validateAccount(good)).toEqual({});
    expect(validateAccount({ ...good, type: 'NSDL', clientId: '12345678', dpId: 'IN301348' })).toEqual({});
  });

  it.each<[Partial<RuleInput>, string, string]>([
    [{ applicantName: '  ' }, 'applicantName', 'Applicant name is required'],
    [{ applicantName: 'Ravi K.' }, 'applicantName', 'Only letters and spaces are allowed'],
    [{ panNumber: '' }, 'panNumber', 'PAN number is required'],
    [{ panNumber: 'ab12cd34ef' }, 'panNumber', 'Invalid PAN format. Should be like ABCDE1234F'],
    [{ upiId: '' }, 'upiId', 'UPI ID is required'],
    [{ upiId: 'r@okaxis' }, 'upiId', 'Invalid UPI ID format'],
    [{ upiId: 'ravi@1bank' }, 'upiId', 'Invalid UPI ID format'],
    [{ upiId: 'ravi@a' }, 'upiId', 'Invalid UPI ID format'],
    [{ upiId: 'ravi okaxis' }, 'upiId', 'Invalid UPI ID format'],
    [{ clientId: '' }, 'clientId', 'Client ID is required'],
    [{ clientId: '123456781234567' }, 'clientId', 'Client ID must be exactly 16 digits for CDSL accounts'],
    [{ type: 'NSDL', dpId: 'IN301348', clientId: '1234567' }, 'clientId', 'Client ID must be exactly 8 digits for NSDL accounts'],
    [{ type: 'NSDL', dpId: 'IN', clientId: '12345678' }, 'dpId', 'DP ID is required for NSDL accounts'],
    [{ type: 'NSDL', dpId: 'IN30134', clientId: '12345678' }, 'dpId', 'Invalid DP ID format. Should be like IN123456'],
    [{ bankAccountNumber: '12345678' }, 'bankAccountNumber', 'Bank account number must be 9 to 18 digits'],
    [{ bankIFSC: 'SBIN1001707' }, 'bankIFSC', 'Invalid IFSC code. Should be like SBIN0001234'],
  ])('%j fails %s with %j', (change, field, message) => {
    expect(validateAccount({ ...good, ...change })).toEqual({ [field]: message });
  });

  it.each(['ravi@kotak811', 'RAVI.K-1_2@OKAXIS', 'ab@ybl', 'x.y@superyes'])('UPI ID %j passes (handles may carry digits)', (upiId) => {
    expect(validateAccount({ ...good, upiId })).toEqual({});
  });
});

describe('what a save writes', () => {
  const values: AccountFormValues = {
    ...emptyForm('NSDL'),
    applicantName: '  Ravi   Kumar ',
    panNumber: 'abcpk1234q',
    upiId: ' Ravi.K@OKAXIS ',
    clientId: '12345678',
    dpId: 'IN301348',
    nickname: " Dad's account ",
    tags: ['Family', 'MySelf'],
    withBank: true,
    bankName: "St. Mary's Bank ",
    bankIFSC: 'sbin0001707',
    bankAccountNumber: '00123456789',
  };

  it('normalises every value and keeps the one canonical NSDL DP ID', () => {
    expect(writeFields(values)).toEqual({
      fullName: 'Ravi Kumar',
      depositoryType: 'NSDL',
      paN_Base64: 'ABCPK1234Q',
      dpId_Base64: 'IN301348',
      clientId_Base64: '12345678',
      upI_Base64: 'ravi.k@okaxis',
      nickname: 'Dad\u2019s account',
      tags: 'Family,MySelf',
      bankName: 'St. Mary\u2019s Bank',
      bankIFSC: 'SBIN0001707',
      bankAccountNumber: '00123456789',
    });
  });

  it('sends no bank details when the user chose none, and no DP ID for CDSL', () => {
    const cdsl = writeFields({ ...values, type: 'CDSL', withBank: false, tags: [], nickname: ' ' });
    expect(cdsl).toMatchObject({ dpId_Base64: '', bankName: null, bankIFSC: null, bankAccountNumber: null, tags: null, nickname: null });
    expect(formRuleInput({ ...values, withBank: false, bankIFSC: 'bad' }).bankIFSC).toBe('');
  });
});
