// Texts for files the import cannot take. Each says what is wrong and what to do; nothing is sent.
import { formatIndianNumber } from '../../core/format';

export class ImportFileError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ImportFileError';
  }
}

export const maxImportBytes = 5 * 1024 * 1024;
export const maxImportRows = 5000;

export const fileTexts = {
  extension: 'File format not supported. Use .csv or .xlsx',
  empty: 'The file is empty.',
  tooLarge: 'The file is larger than 5 MB. Split it into smaller files and import them one by one.',
  notCsv: 'This file is not a CSV text file. Save it as CSV (UTF-8) or Excel (.xlsx) and try again.',
  notUtf8: 'The file is not UTF-8 text. Save it as "CSV UTF-8" (or as .xlsx) and try again.',
  notXlsx: 'This file is not an Excel workbook (.xlsx). Save it as .xlsx or .csv and try again.',
  noSheet: 'The workbook has no sheet to read.',
  unpackedTooLarge: 'The workbook is far larger once unpacked than an accounts sheet can be. Save only the accounts sheet and try again.',
  noRows: 'The file has no rows to import.',
  parse: 'Error parsing file content',
} as const;

export function tooManyRowsText(rows: number): string {
  return `The file has ${formatIndianNumber(rows)} rows; at most ${formatIndianNumber(maxImportRows)} accounts can be imported at a time. Split it into smaller files.`;
}
