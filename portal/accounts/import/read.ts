// Reading an import file: extension, size and content checks first, then the parser for its kind. Every refusal
// is an ImportFileError with a text for the user; nothing reaches the service.
import { ImportFileError, fileTexts, maxImportBytes, maxImportRows, tooManyRowsText } from './errors';
import type { SheetTable } from './sheet';
import { guardWorkbook, looksLikeZip } from './zipGuard';

export type ImportKind = 'csv' | 'xlsx';

/** "csv" or "xlsx" from the text after the last ".", any case; undefined for anything else. */
export function importKind(fileName: string): ImportKind | undefined {
  const dot = fileName.lastIndexOf('.');
  const ext = dot < 0 ? '' : fileName.slice(dot + 1).toLowerCase();
  return ext === 'csv' || ext === 'xlsx' ? ext : undefined;
}

/** Text files have no NUL bytes and do not start like an archive or an old binary spreadsheet. */
function looksBinary(bytes: Uint8Array): boolean {
  if (looksLikeZip(bytes)) return true;
  if (bytes[0] === 0xd0 && bytes[1] === 0xcf && bytes[2] === 0x11 && bytes[3] === 0xe0) return true;
  const probe = bytes.subarray(0, 8192);
  return probe.includes(0);
}

export function decodeCsv(bytes: Uint8Array): string {
  if (looksBinary(bytes)) throw new ImportFileError(fileTexts.notCsv);
  try {
    // A leading byte-order mark is dropped by the decoder.
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new ImportFileError(fileTexts.notUtf8);
  }
}

export interface FileLike {
  name: string;
  size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export async function readImportFile(file: FileLike): Promise<SheetTable> {
  const kind = importKind(file.name);
  if (!kind) throw new ImportFileError(fileTexts.extension);
  if (file.size === 0) throw new ImportFileError(fileTexts.empty);
  if (file.size > maxImportBytes) throw new ImportFileError(fileTexts.tooLarge);
  const buffer = await file.arrayBuffer();
  const bytes = new Uint8Array(buffer);
  let table: SheetTable;
  if (kind === 'csv') {
    const { parseCsvText } = await import('./csv');
    table = await parseCsvText(decodeCsv(bytes));
  } else {
    guardWorkbook(bytes);
    const { parseXlsxBytes } = await import('./xlsx');
    table = await parseXlsxBytes(buffer);
  }
  if (table.rows.length === 0) throw new ImportFileError(fileTexts.noRows);
  if (table.rows.length > maxImportRows) throw new ImportFileError(tooManyRowsText(table.rows.length));
  return table;
}
