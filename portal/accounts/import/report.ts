// CSV files the portal writes (the import error report): every value quoted, and any value a spreadsheet
// program would run as a formula made inert with a leading apostrophe.
import { headingTable, type FoundFields } from './headings';
import type { InvalidRow } from './classify';

const formulaStart = /^[=+\-@\t\r]/;

/** A value that starts with "=", "+", "-", "@", a tab or a carriage return gets a leading "'". Dashes alone
 * (the "--" a CDSL row carries for its DP ID) are no formula and stay as the file had them. */
export function neutraliseCell(value: string): string {
  return formulaStart.test(value) && !/^-+$/.test(value) ? `'${value}` : value;
}

export function csvField(value: string): string {
  return `"${neutraliseCell(value).replace(/"/g, '""')}"`;
}

/** Lines joined by a line feed; a byte-order mark first so spreadsheet programs read the text as UTF-8. */
export function toCsv(rows: readonly (readonly string[])[]): string {
  return `\uFEFF${rows.map((row) => row.map(csvField).join(',')).join('\n')}`;
}

export const errorReportFileName = 'import_errors.csv';
export const errorReportHeadings = ['Row Number', 'Error', 'User Name', 'Type', 'PAN', 'DP ID', 'UPI', 'Client ID'] as const;

const v = (raw: FoundFields, field: keyof typeof headingTable): string => raw[field] ?? '';

export function errorReportRows(invalid: readonly InvalidRow[]): string[][] {
  return [
    [...errorReportHeadings],
    ...invalid.map((r) => [String(r.rowNumber), r.reason, v(r.raw, 'userName'), v(r.raw, 'type'), v(r.raw, 'pan'), v(r.raw, 'dp'), v(r.raw, 'upi'), v(r.raw, 'clientId')]),
  ];
}

export function errorReportCsv(invalid: readonly InvalidRow[]): string {
  return toCsv(errorReportRows(invalid));
}
