// Entry rules of one account, shared by the add and edit pages and by the spreadsheet import: cleaning while
// typing, the field rules, and the body written to the service.
import { upiIdPattern } from '../../catalogues';
import type { DepositoryType } from '../model';

export const panPattern = /^[A-Z]{5}[0-9]{4}[A-Z]$/;
export const upiPattern = upiIdPattern;
export const namePattern = /^[A-Za-z ]+$/;
export const nsdlDpIdPattern = /^IN[0-9]{6}$/;
export const ifscPattern = /^[A-Z]{4}0[A-Z0-9]{6}$/;
export const bankAccountPattern = /^[0-9]{9,18}$/;

export const clientIdLength: Readonly<Record<DepositoryType, number>> = { CDSL: 16, NSDL: 8 };

const digits = (text: string): string => text.replace(/[^0-9]/g, '');

// ---- cleaning while typing ------------------------------------------------------------------------------------

/** Letters and spaces only; runs of white space become one space. */
export function cleanName(input: string): string {
  return input.replace(/[^A-Za-z\s]/g, '').replace(/\s+/g, ' ');
}

/**
 * Upper case, letters and digits only, at most 10; of the first ten characters a letter survives at positions
 * 1-5 and 10, a digit at positions 6-9 (positions in the cleaned input).
 */
export function cleanPan(input: string): string {
  const cleaned = input.toUpperCase().replace(/[^A-Z0-9]/g, '').slice(0, 10);
  let out = '';
  for (let i = 0; i < cleaned.length; i++) {
    const ch = cleaned[i] ?? '';
    const letter = ch >= 'A' && ch <= 'Z';
    if (i < 5 || i === 9 ? letter : !letter) out += ch;
  }
  return out;
}

export function cleanUpi(input: string): string {
  return input.toLowerCase();
}

/** Always "IN" followed by at most six digits: "123456" becomes "IN123456"; a seventh digit is refused. */
export function cleanDpId(input: string): string {
  const upper = input.toUpperCase();
  const prefixed = upper.startsWith('IN') ? upper : `IN${digits(upper)}`;
  return `IN${digits(prefixed.slice(2)).slice(0, 6)}`;
}

/** What the DP ID field shows on focus: an empty or foreign value becomes "IN". */
export function dpIdOnFocus(value: string): string {
  return value === '' || !value.toUpperCase().startsWith('IN') ? 'IN' : value;
}

export function cleanClientId(input: string, type: DepositoryType): string {
  return digits(input).slice(0, clientIdLength[type]);
}

export function cleanBankAccount(input: string): string {
  return digits(input).slice(0, 18);
}

export function cleanIfsc(input: string): string {
  return input.toUpperCase().replace(/[^A-Z0-9]/g, '').slice(0, 11);
}

/** The canonical NSDL DP ID: "IN" + six digits; the six digits alone (an older stored form) gain the prefix. */
export function canonicalDpId(value: string): string {
  const text = value.trim().toUpperCase();
  return /^[0-9]{6}$/.test(text) ? `IN${text}` : text;
}

// ---- the form ------------------------------------------------------------------------------------------------

export interface AccountFormValues {
  type: DepositoryType;
  applicantName: string;
  panNumber: string;
  upiId: string;
  clientId: string;
  dpId: string;
  nickname: string;
  tags: string[];
  withBank: boolean;
  bankAccountNumber: string;
  bankIFSC: string;
  bankName: string;
}

export type FormField = 'applicantName' | 'panNumber' | 'upiId' | 'clientId' | 'dpId' | 'bankAccountNumber' | 'bankIFSC';
export type FieldErrors = Partial<Record<FormField, string>>;

export function emptyForm(type: DepositoryType = 'CDSL'): AccountFormValues {
  return {
    type,
    applicantName: '',
    panNumber: '',
    upiId: '',
    clientId: '',
    dpId: type === 'NSDL' ? 'IN' : '',
    nickname: '',
    tags: [],
    withBank: false,
    bankAccountNumber: '',
    bankIFSC: '',
    bankName: '',
  };
}

/** The fields each rule reads, already cleaned; the messages users see under the fields. */
export interface RuleInput {
  type: string;
  applicantName: string;
  panNumber: string;
  upiId: string;
  clientId: string;
  dpId: string;
  bankAccountNumber: string;
  bankIFSC: string;
}

export function validateAccount(input: RuleInput): FieldErrors {
  const errors: FieldErrors = {};
  const name = input.applicantName.trim();
  if (!name) errors.applicantName = 'Applicant name is required';
  else if (!namePattern.test(name)) errors.applicantName = 'Only letters and spaces are allowed';

  const pan = input.panNumber.trim().toUpperCase();
  if (!pan) errors.panNumber = 'PAN number is required';
  else if (!panPattern.test(pan)) errors.panNumber = 'Invalid PAN format. Should be like ABCDE1234F';

  const upi = input.upiId.trim();
  if (!upi) errors.upiId = 'UPI ID is required';
  else if (!upiPattern.test(upi)) errors.upiId = 'Invalid UPI ID format';

  const type = input.type.trim().toUpperCase();
  const clientId = input.clientId.trim();
  if (!clientId) errors.clientId = 'Client ID is required';
  else if (type === 'CDSL' && !/^[0-9]{16}$/.test(clientId)) errors.clientId = 'Client ID must be exactly 16 digits for CDSL accounts';
  else if (type === 'NSDL' && !/^[0-9]{8}$/.test(clientId)) errors.clientId = 'Client ID must be exactly 8 digits for NSDL accounts';

  if (type === 'NSDL') {
    const dp = input.dpId.trim();
    if (!dp || dp.toUpperCase() === 'IN') errors.dpId = 'DP ID is required for NSDL accounts';
    else if (!nsdlDpIdPattern.test(dp)) errors.dpId = 'Invalid DP ID format. Should be like IN123456';
  }

  // Bank details are optional, but what is given must be usable on a printed form.
  const account = input.bankAccountNumber.trim();
  if (account && !bankAccountPattern.test(account)) errors.bankAccountNumber = 'Bank account number must be 9 to 18 digits';
  const ifsc = input.bankIFSC.trim().toUpperCase();
  if (ifsc && !ifscPattern.test(ifsc)) errors.bankIFSC = 'Invalid IFSC code. Should be like SBIN0001234';
  return errors;
}

export function formRuleInput(values: AccountFormValues): RuleInput {
  return {
    type: values.type,
    applicantName: values.applicantName,
    panNumber: values.panNumber,
    upiId: values.upiId,
    clientId: values.clientId,
    dpId: values.type === 'NSDL' ? values.dpId : '',
    bankAccountNumber: values.withBank ? values.bankAccountNumber : '',
    bankIFSC: values.withBank ? values.bankIFSC : '',
  };
}

export function hasErrors(errors: FieldErrors): boolean {
  return Object.keys(errors).length > 0;
}

/** Switching the depository: CDSL drops the DP ID, NSDL starts it at "IN"; the client id is cut to the new length. */
export function switchType(values: AccountFormValues, type: DepositoryType): AccountFormValues {
  return {
    ...values,
    type,
    dpId: type === 'CDSL' ? '' : values.dpId === '' ? 'IN' : values.dpId,
    clientId: values.clientId.slice(0, clientIdLength[type]),
  };
}

/** Straight apostrophes become typographic ones (’), so names like D'Souza print the way forms expect. */
export function typographicApostrophes(text: string): string {
  return text.replace(/'/g, '\u2019');
}

/** Runs of spaces become one, ends trimmed. */
export function collapseSpaces(text: string): string {
  return text.trim().replace(/\s+/g, ' ');
}

export interface WriteFields {
  fullName: string;
  depositoryType: DepositoryType;
  paN_Base64: string;
  dpId_Base64: string;
  clientId_Base64: string;
  upI_Base64: string;
  nickname: string | null;
  tags: string | null;
  bankName: string | null;
  bankIFSC: string | null;
  bankAccountNumber: string | null;
}

const orNull = (text: string): string | null => (text === '' ? null : text);

/**
 * The fields a save writes. The NSDL DP ID is always sent in its one canonical form ("IN" + six digits), on
 * add and on edit alike, so an edit never changes the demat number, the broker or the duplicate key.
 */
export function writeFields(values: AccountFormValues): WriteFields {
  const bank = values.withBank;
  return {
    fullName: collapseSpaces(values.applicantName),
    depositoryType: values.type,
    paN_Base64: values.panNumber.trim().toUpperCase(),
    dpId_Base64: values.type === 'NSDL' ? canonicalDpId(values.dpId) : '',
    clientId_Base64: values.clientId.trim(),
    upI_Base64: values.upiId.trim().toLowerCase(),
    nickname: orNull(typographicApostrophes(values.nickname.trim())),
    tags: values.tags.length ? values.tags.join(',') : null,
    bankName: bank ? orNull(typographicApostrophes(values.bankName.trim())) : null,
    bankIFSC: bank ? orNull(values.bankIFSC.trim().toUpperCase()) : null,
    bankAccountNumber: bank ? orNull(values.bankAccountNumber.trim()) : null,
  };
}
