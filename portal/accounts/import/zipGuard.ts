// Checks a workbook before the spreadsheet reader unpacks it: the archive must be a plain ZIP whose XML parts
// unpack to a size an accounts sheet can have, and whose sheets do not claim millions of rows or columns. A
// crafted file (a "zip bomb") is refused here, before it can exhaust the web view's memory.
import { Inflate } from 'fflate';
import { ImportFileError, fileTexts, maxImportRows, tooManyRowsText } from './errors';

export interface GuardLimits {
  /** Total unpacked size of the XML parts, in bytes. */
  unpackedBytes: number;
  /** Highest row number a sheet may use. */
  sheetRows: number;
  /** Highest column number a sheet may use. */
  sheetColumns: number;
  entries: number;
}

export const defaultLimits: GuardLimits = {
  unpackedBytes: 32 * 1024 * 1024,
  sheetRows: maxImportRows * 4,
  sheetColumns: 256,
  entries: 2000,
};

interface ZipEntry {
  name: string;
  method: number;
  compressedSize: number;
  size: number;
  localOffset: number;
}

const u16 = (b: Uint8Array, at: number): number => (b[at] ?? 0) | ((b[at + 1] ?? 0) << 8);
const u32 = (b: Uint8Array, at: number): number => (u16(b, at) | (u16(b, at + 2) << 16)) >>> 0;

export function looksLikeZip(bytes: Uint8Array): boolean {
  return bytes.length >= 4 && u32(bytes, 0) === 0x04034b50;
}

function centralDirectory(bytes: Uint8Array, limits: GuardLimits): ZipEntry[] {
  let end = -1;
  for (let at = bytes.length - 22; at >= 0 && at >= bytes.length - 65558; at--) {
    if (u32(bytes, at) === 0x06054b50) {
      end = at;
      break;
    }
  }
  if (end < 0) throw new ImportFileError(fileTexts.notXlsx);
  const count = u16(bytes, end + 10);
  let at = u32(bytes, end + 16);
  // ZIP64 archives (sizes past 4 GB) have no place in an accounts import.
  if (count === 0xffff || at === 0xffffffff) throw new ImportFileError(fileTexts.unpackedTooLarge);
  if (count > limits.entries) throw new ImportFileError(fileTexts.unpackedTooLarge);
  const entries: ZipEntry[] = [];
  const names = new TextDecoder();
  for (let i = 0; i < count; i++) {
    if (at + 46 > bytes.length || u32(bytes, at) !== 0x02014b50) throw new ImportFileError(fileTexts.notXlsx);
    const nameLength = u16(bytes, at + 28);
    const entry: ZipEntry = {
      method: u16(bytes, at + 10),
      compressedSize: u32(bytes, at + 20),
      size: u32(bytes, at + 24),
      localOffset: u32(bytes, at + 42),
      name: names.decode(bytes.subarray(at + 46, at + 46 + nameLength)),
    };
    if (entry.size === 0xffffffff || entry.compressedSize === 0xffffffff) throw new ImportFileError(fileTexts.unpackedTooLarge);
    entries.push(entry);
    at += 46 + nameLength + u16(bytes, at + 30) + u16(bytes, at + 32);
  }
  return entries;
}

/** The parts the spreadsheet reader unpacks. */
const readByReader = (name: string): boolean => name.endsWith('.xml') || name.endsWith('.xml.rels');
const isWorksheet = (name: string): boolean => /^xl\/worksheets\/[^/]+\.xml$/i.test(name);

/** Unpacks one entry in small steps, failing as soon as the running total passes `budget`. */
function unpack(bytes: Uint8Array, entry: ZipEntry, budget: number, keep: boolean): { size: number; data?: Uint8Array } {
  const at = entry.localOffset;
  if (u32(bytes, at) !== 0x04034b50) throw new ImportFileError(fileTexts.notXlsx);
  const start = at + 30 + u16(bytes, at + 26) + u16(bytes, at + 28);
  const stored = bytes.subarray(start, start + entry.compressedSize);
  if (entry.method === 0) {
    if (stored.length > budget) throw new ImportFileError(fileTexts.unpackedTooLarge);
    return keep ? { size: stored.length, data: stored } : { size: stored.length };
  }
  if (entry.method !== 8) throw new ImportFileError(fileTexts.notXlsx);
  const chunks: Uint8Array[] = [];
  let size = 0;
  const inflater = new Inflate((chunk) => {
    size += chunk.length;
    if (size > budget) throw new ImportFileError(fileTexts.unpackedTooLarge);
    if (keep) chunks.push(chunk);
  });
  const step = 16 * 1024;
  try {
    for (let offset = 0; offset < stored.length; offset += step) {
      inflater.push(stored.subarray(offset, offset + step), offset + step >= stored.length);
    }
  } catch (error) {
    if (error instanceof ImportFileError) throw error;
    throw new ImportFileError(fileTexts.notXlsx);
  }
  if (!keep) return { size };
  const data = new Uint8Array(size);
  let offset = 0;
  for (const chunk of chunks) {
    data.set(chunk, offset);
    offset += chunk.length;
  }
  return { size, data };
}

function columnNumber(letters: string): number {
  let n = 0;
  for (const ch of letters) n = n * 26 + (ch.charCodeAt(0) - 64);
  return n;
}

/** The highest row and column a sheet's XML names. */
export function sheetExtent(xml: string): { rows: number; columns: number } {
  let rows = 0;
  let columns = 0;
  for (const match of xml.matchAll(/<(?:\w+:)?row\b[^>]*?\sr="(\d+)"/g)) rows = Math.max(rows, Number(match[1]));
  for (const match of xml.matchAll(/<(?:\w+:)?c\b[^>]*?\sr="([A-Z]+)(\d+)"/g)) {
    columns = Math.max(columns, columnNumber(match[1] ?? ''));
    rows = Math.max(rows, Number(match[2]));
  }
  return { rows, columns };
}

/** Throws an ImportFileError with a text for the user when the workbook must not be read. */
export function guardWorkbook(bytes: Uint8Array, limits: GuardLimits = defaultLimits): void {
  if (!looksLikeZip(bytes)) throw new ImportFileError(fileTexts.notXlsx);
  const entries = centralDirectory(bytes, limits).filter((e) => readByReader(e.name));
  let declared = 0;
  for (const e of entries) declared += e.size;
  if (declared > limits.unpackedBytes) throw new ImportFileError(fileTexts.unpackedTooLarge);
  let budget = limits.unpackedBytes;
  for (const entry of entries) {
    const sheet = isWorksheet(entry.name);
    // The declared size is what the reader allocates; the real size must not exceed it either.
    const { size, data } = unpack(bytes, entry, Math.min(budget, entry.size), sheet);
    budget -= size;
    if (sheet && data) {
      const extent = sheetExtent(new TextDecoder().decode(data));
      if (extent.columns > limits.sheetColumns) throw new ImportFileError(fileTexts.unpackedTooLarge);
      if (extent.rows > limits.sheetRows) throw new ImportFileError(tooManyRowsText(extent.rows - 1));
    }
  }
}
