// Sorting the rows of an import into valid, invalid and duplicate, with the same rules as the account form.
import type { DepositoryType } from '../model';
import { type KeyedAccount, dematKey, duplicateInFileMessage, duplicateMessage, existingKeys } from '../rules/duplicates';
import { canonicalDpId, collapseSpaces, validateAccount } from '../rules/form';
import { type FoundFields, type ImportField, columnMap, readFields } from './headings';
import { type SheetTable, integerDigits, isNumericCell } from './sheet';

export interface ImportRow {
  rowNumber: number;
  userName: string;
  type: DepositoryType;
  pan: string;
  /** NSDL: "IN" + six digits; CDSL: empty. */
  dp: string;
  upi: string;
  clientId: string;
  bankName: string;
  bankAccountNumber: string;
  bankIFSC: string;
  nickname: string;
}

export interface InvalidRow {
  rowNumber: number;
  reason: string;
  /** The row's fields as read. */
  raw: FoundFields;
}

export interface DuplicateRow extends ImportRow {
  reason: string;
}

export interface Classified {
  /** Data rows read (blank rows left out). */
  total: number;
  valid: ImportRow[];
  invalid: InvalidRow[];
  duplicates: DuplicateRow[];
}

export const requiredFields: readonly ImportField[] = ['userName', 'type', 'pan', 'upi', 'clientId'];

const fieldNames: Readonly<Record<ImportField, string>> = {
  userName: 'User Name',
  type: 'Type',
  pan: 'PAN',
  dp: 'DP ID',
  upi: 'UPI',
  clientId: 'Client ID',
  bankName: 'Bank Name',
  bankAccountNumber: 'Bank Account Number',
  bankIFSC: 'Bank IFSC',
  nickname: 'Nickname',
};

// Spreadsheet programs hold 15 significant digits of a number: a 16-digit demat id typed into a number cell has
// already lost its last digit, so it must never be taken as it reads.
const longNumberFields: readonly ImportField[] = ['clientId', 'bankAccountNumber'];
const maxNumberDigits = 15;

// A cell that starts like this is a formula to a spreadsheet program; it is never taken as a value. The "--"
// placeholder of an empty DP ID is not one.
const formulaStart = /^[=+\-@\t\r]/;
const looksLikeFormula = (value: string): boolean => formulaStart.test(value) && !/^-+$/.test(value);

function longNumberReasons(cells: SheetTable['rows'][number]['cells'], columns: Partial<Record<ImportField, number>>): string[] {
  const reasons: string[] = [];
  for (const field of longNumberFields) {
    const index = columns[field];
    const cell = index === undefined ? undefined : cells[index];
    if (isNumericCell(cell) && integerDigits(cell.numeric) >= maxNumberDigits) {
      reasons.push(
        `${fieldNames[field]} is stored as a number, which keeps only 15 digits; format the column as Text and enter it again`,
      );
    }
  }
  return reasons;
}

export function normaliseRow(rowNumber: number, found: FoundFields): ImportRow {
  const type = (found.type ?? '').toUpperCase() as DepositoryType;
  return {
    rowNumber,
    userName: collapseSpaces(found.userName ?? ''),
    type,
    pan: (found.pan ?? '').toUpperCase(),
    dp: type === 'NSDL' ? canonicalDpId(found.dp ?? '') : '',
    upi: (found.upi ?? '').toLowerCase(),
    clientId: found.clientId ?? '',
    bankName: found.bankName ?? '',
    bankAccountNumber: found.bankAccountNumber ?? '',
    bankIFSC: (found.bankIFSC ?? '').toUpperCase(),
    nickname: found.nickname ?? '',
  };
}

/** Why a row cannot be imported, or undefined when it can. */
export function rowProblem(found: FoundFields, reasonsFromCells: readonly string[] = []): string | undefined {
  const type = (found.type ?? '').toUpperCase();
  const required = type === 'NSDL' ? [...requiredFields, 'dp' as const] : requiredFields;
  const missing = required.filter((f) => !found[f]);
  if (missing.length) return `Missing required fields: ${missing.join(', ')}`;

  const reasons = [...reasonsFromCells];
  for (const [field, value] of Object.entries(found) as [ImportField, string][]) {
    if (looksLikeFormula(value)) reasons.push(`${fieldNames[field]} starts like a spreadsheet formula`);
  }
  if (type !== 'CDSL' && type !== 'NSDL') reasons.push('Type must be CDSL or NSDL');
  const row = normaliseRow(0, found);
  const errors = validateAccount({
    type,
    applicantName: row.userName,
    panNumber: row.pan,
    upiId: row.upi,
    clientId: row.clientId,
    dpId: row.dp,
    bankAccountNumber: row.bankAccountNumber,
    bankIFSC: row.bankIFSC,
  });
  reasons.push(...Object.values(errors));
  return reasons.length ? [...new Set(reasons)].join('; ') : undefined;
}

/**
 * Sorts the rows in file order: invalid (first failing reason set), duplicate of an account already kept
 * ("Data already exists."), duplicate of an earlier row ("Duplicate within import file"), else valid.
 */
export function classifyRows(table: SheetTable, existing: readonly KeyedAccount[]): Classified {
  const columns = columnMap(table.headings);
  const kept = existingKeys(existing);
  const seen = new Set<string>();
  const result: Classified = { total: table.rows.length, valid: [], invalid: [], duplicates: [] };
  for (const { rowNumber, cells } of table.rows) {
    const found = readFields(cells, columns);
    const problem = rowProblem(found, longNumberReasons(cells, columns));
    if (problem) {
      result.invalid.push({ rowNumber, reason: problem, raw: found });
      continue;
    }
    const row = normaliseRow(rowNumber, found);
    const key = dematKey({ type: row.type, dpId: row.dp, clientId: row.clientId });
    if (kept.has(key)) result.duplicates.push({ ...row, reason: duplicateMessage });
    else if (seen.has(key)) result.duplicates.push({ ...row, reason: duplicateInFileMessage });
    else {
      seen.add(key);
      result.valid.push(row);
    }
  }
  return result;
}
