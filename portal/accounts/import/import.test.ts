import { strToU8, zipSync } from 'fflate';
import Papa from 'papaparse';
import writeXlsxFile from 'write-excel-file/node';
import { describe, expect, it } from 'vitest';
import { bulkBodies, bulkItems, clientRequestId, importToast, sumCounts } from './bulk';
import { classifyRows } from './classify';
import { parseCsvText } from './csv';
import { fileTexts } from './errors';
import { columnMap } from './headings';
import { decodeCsv, importKind, readImportFile, type FileLike } from './read';
import { errorReportCsv, neutraliseCell } from './report';
import type { SheetTable } from './sheet';
import { defaultLimits, guardWorkbook } from './zipGuard';

const fileOf = (name: string, content: string | Uint8Array): FileLike => {
  const bytes = typeof content === 'string' ? new TextEncoder().encode(content) : content;
  return { name, size: bytes.length, arrayBuffer: async () => bytes.slice().buffer };
};

const heading = 'User Name,Type,PAN Number,DP ID,Client ID,UPI,Nickname,Bank Name,Bank Account Number,Bank IFSC';

async function workbook(rows: unknown[][]): Promise<Uint8Array> {
  return new Uint8Array(await writeXlsxFile(rows as never, { sheet: 'Accounts' }).toBuffer());
}

describe('CSV reading (RFC 4180)', () => {
  it('keeps quoted commas, doubled quotes and line breaks inside one field, with CRLF lines and a byte-order mark', async () => {
    const text = `\uFEFF${heading}\r\n"Ravi Kumar",CDSL,ABCPK1234Q,--,1208160012345678,ravi@okaxis,"Dad ""Senior""","Bank of Baroda, Pune",123456789,BARB0PUNEXX\r\n\r\n,,,,,,\r\n"Asha\nRao",NSDL,ABCPR1234Q,IN301348,12345678,asha@ybl,,,,\r\n`;
    const table = await parseCsvText(decodeCsv(new TextEncoder().encode(text)));
    expect(table.headings[0]).toBe('User Name');
    expect(table.rows.map((r) => r.rowNumber)).toEqual([2, 5]);
    expect(table.rows[0]?.cells.slice(6, 10)).toEqual(['Dad "Senior"', 'Bank of Baroda, Pune', '123456789', 'BARB0PUNEXX']);
    expect(table.rows[1]?.cells[0]).toBe('Asha\nRao');
  });

  it('recognises headings in another order, case and wording', async () => {
    const table = await parseCsvText('client , UPI ID,Applicant Name,PAN No,Account Type,DP ID\n12345678,asha@ybl,Asha Rao,ABCPR1234Q,nsdl,in301348');
    expect(columnMap(table.headings)).toEqual({ clientId: 0, upi: 1, userName: 2, pan: 3, type: 4, dp: 5 });
    expect(classifyRows(table, []).valid).toEqual([
      expect.objectContaining({ rowNumber: 2, userName: 'Asha Rao', type: 'NSDL', dp: 'IN301348', clientId: '12345678', upi: 'asha@ybl' }),
    ]);
  });
});

function table(rows: string[][], headings = heading.split(',')): SheetTable {
  return { headings, rows: rows.map((cells, i) => ({ rowNumber: i + 2, cells })) };
}

const row = (fields: Partial<Record<'name' | 'type' | 'pan' | 'dp' | 'client' | 'upi' | 'nick' | 'bank' | 'acno' | 'ifsc', string>>): string[] => [
  fields.name ?? 'Ravi Kumar',
  fields.type ?? 'CDSL',
  fields.pan ?? 'ABCPK1234Q',
  fields.dp ?? '',
  fields.client ?? '1208160012345678',
  fields.upi ?? 'ravi@okaxis',
  fields.nick ?? '',
  fields.bank ?? '',
  fields.acno ?? '',
  fields.ifsc ?? '',
];

describe('import classification', () => {
  it.each<[string[], string]>([
    [row({ type: 'NSDL', client: '12345678' }), 'Missing required fields: dp'],
    [row({ name: '', upi: '' }), 'Missing required fields: userName, upi'],
    [row({ pan: 'ab12cd34ef' }), 'Invalid PAN format. Should be like ABCDE1234F'],
    [row({ upi: 'ravi@ok-axis' }), 'Invalid UPI ID format'],
    [row({ type: 'NSDL', dp: 'IN3013', client: '12345678' }), 'Invalid DP ID format. Should be like IN123456'],
    [row({ type: 'BSE' }), 'Type must be CDSL or NSDL'],
    [row({ client: '12081600123' }), 'Client ID must be exactly 16 digits for CDSL accounts'],
    [row({ name: '=HYPERLINK("x")' }), 'User Name starts like a spreadsheet formula; Only letters and spaces are allowed'],
    [row({ nick: '@SUM(A1)' }), 'Nickname starts like a spreadsheet formula'],
    [row({ acno: '12345', ifsc: 'SBIN000170' }), 'Bank account number must be 9 to 18 digits; Invalid IFSC code. Should be like SBIN0001234'],
  ])('%j is invalid: %s', (cells, reason) => {
    expect(classifyRows(table([cells]), []).invalid).toEqual([{ rowNumber: 2, reason, raw: expect.any(Object) }]);
  });

  it('normalises accepted values the way the form does', () => {
    const result = classifyRows(table([row({ name: ' ravi   kumar ', pan: 'abcpk1234q', upi: 'Ravi@OKAXIS', type: 'nsdl', dp: '301348', client: '12345678' })]), []);
    expect(result.valid[0]).toMatchObject({ userName: 'ravi kumar', pan: 'ABCPK1234Q', upi: 'ravi@okaxis', type: 'NSDL', dp: 'IN301348' });
  });

  it('sorts duplicates of kept accounts and of earlier rows, keeping file order and row numbers', () => {
    const rows = [
      row({}),
      row({ client: '1208160012340002', name: 'Other Name', upi: 'other@ybl' }),
      row({ client: '1208160012340003' }),
      row({ client: '1208160012340003', upi: 'changed@ybl' }),
      row({ pan: 'bad' }),
    ];
    const result = classifyRows(table(rows), [{ type: 'CDSL', dpId: '--', clientId: '1208160012340002' }]);
    expect(result.total).toBe(5);
    expect(result.valid.map((r) => r.rowNumber)).toEqual([2, 4]);
    expect(result.duplicates.map((r) => [r.rowNumber, r.reason])).toEqual([
      [3, 'Data already exists.'],
      [5, 'Duplicate within import file'],
    ]);
    expect(result.invalid.map((r) => r.rowNumber)).toEqual([6]);
  });
});

describe('XLSX reading', () => {
  it('refuses client ids and account numbers held as numbers of 15 or more digits, and keeps text cells exact', async () => {
    const bytes = await workbook([
      heading.split(','),
      ['Ravi Kumar', 'CDSL', 'ABCPK1234Q', '--', 1208160012345678, 'ravi@okaxis', '', '', 123456789012345, ''],
      ['Asha Rao', 'NSDL', 'ABCPR1234Q', 'IN301348', 12345678, 'asha@ybl', '', '', '001234567890', 'SBIN0001707'],
      [],
      ['Mohan Das', 'CDSL', 'ABCPD1234Q', '--', '1208160012349999', 'mohan@kotak811', '', '', '', ''],
    ]);
    const sheet = await readImportFile(fileOf('accounts.XLSX', bytes));
    const result = classifyRows(sheet, []);
    expect(result.invalid).toEqual([
      {
        rowNumber: 2,
        reason:
          'Client ID is stored as a number, which keeps only 15 digits; format the column as Text and enter it again; Bank Account Number is stored as a number, which keeps only 15 digits; format the column as Text and enter it again',
        raw: expect.objectContaining({ clientId: '1208160012345678' }),
      },
    ]);
    expect(result.valid.map((r) => [r.rowNumber, r.clientId, r.bankAccountNumber])).toEqual([
      [3, '12345678', '001234567890'],
      [5, '1208160012349999', ''],
    ]);
  });
});

describe('files the import refuses', () => {
  const bigCsv = `${heading}\n${'x,'.repeat(3_000_000)}`;
  const manyRows = `${heading}\n${Array.from({ length: 5001 }, (_, i) => row({ client: String(1208160000000000 + i) }).join(',')).join('\n')}`;
  it.each<[string, string, string | Uint8Array]>([
    ['accounts.xls', fileTexts.extension, 'a,b'],
    ['accounts', fileTexts.extension, 'a,b'],
    ['accounts.csv', fileTexts.empty, ''],
    ['accounts.csv', fileTexts.tooLarge, bigCsv],
    ['accounts.csv', fileTexts.notCsv, new Uint8Array([0x50, 0x4b, 0x03, 0x04, 0, 0, 0])],
    ['accounts.csv', fileTexts.notUtf8, new Uint8Array([0x4e, 0x61, 0x6d, 0x65, 0x0a, 0xe9, 0x74, 0xe9])],
    ['accounts.xlsx', fileTexts.notXlsx, `${heading}\nRavi`],
    ['accounts.csv', fileTexts.noRows, `${heading}\n\n,,,\n`],
    ['accounts.csv', 'The file has 5,001 rows; at most 5,000 accounts can be imported at a time. Split it into smaller files.', manyRows],
  ])('%s (case %#) → %s', async (name, message, content) => {
    await expect(readImportFile(fileOf(name, content))).rejects.toThrow(message);
  });

  it('refuses a workbook without a sheet', async () => {
    const bytes = zipSync({
      '[Content_Types].xml': strToU8('<Types/>'),
      '_rels/.rels': strToU8(
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
      ),
      'xl/workbook.xml': strToU8('<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>'),
      'xl/_rels/workbook.xml.rels': strToU8('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"/>'),
    });
    await expect(readImportFile(fileOf('a.xlsx', bytes))).rejects.toThrow(fileTexts.noSheet);
  });

  it('refuses archives that unpack to far more than they claim or than a sheet needs', () => {
    // Limits scaled down so the fixture stays small; the product's limit is 32 MB.
    const small = { ...defaultLimits, unpackedBytes: 1024 * 1024 };
    const huge = zipSync({ 'xl/worksheets/sheet1.xml': new Uint8Array(2 * 1024 * 1024).fill(32) });
    expect(() => guardWorkbook(huge, small)).toThrow(fileTexts.unpackedTooLarge);
    expect(() => guardWorkbook(huge)).not.toThrow();

    // The same kind of part, but its directory entry claims 1 KB: the reader would trust that claim.
    const lying = zipSync({ 'xl/sharedStrings.xml': new Uint8Array(2 * 1024 * 1024).fill(32) });
    const view = new DataView(lying.buffer);
    for (let at = lying.length - 22; at > 0; at--) {
      if (view.getUint32(at, true) === 0x02014b50) view.setUint32(at + 24, 1024, true);
    }
    expect(() => guardWorkbook(lying)).toThrow(fileTexts.unpackedTooLarge);

    const tall = zipSync({ 'xl/worksheets/sheet1.xml': strToU8('<worksheet><sheetData><row r="1048576"><c r="XFD1048576"/></row></sheetData></worksheet>') });
    expect(() => guardWorkbook(tall)).toThrow(fileTexts.unpackedTooLarge);
  });

  it.each([
    ['a.CSV', 'csv'],
    ['a.b.xlsx', 'xlsx'],
    ['xlsx', undefined],
    ['a.xlsm', undefined],
  ])('%s is read as %s', (name, kind) => {
    expect(importKind(name)).toBe(kind);
  });
});

describe('error report', () => {
  it('quotes every value, doubles inner quotes and makes formula-like cells inert', () => {
    const csv = errorReportCsv([
      { rowNumber: 4, reason: 'Invalid UPI ID format', raw: { userName: '=cmd|"/c calc"!A1', upi: '+91x@y', pan: '-1', clientId: '@x', type: '\tCDSL' } },
    ]);
    expect(csv.startsWith('\uFEFF"Row Number","Error","User Name","Type","PAN","DP ID","UPI","Client ID"\n')).toBe(true);
    const parsed = Papa.parse<string[]>(csv.slice(1)).data;
    expect(parsed[1]).toEqual(['4', 'Invalid UPI ID format', '\'=cmd|"/c calc"!A1', "'\tCDSL", "'-1", '', "'+91x@y", "'@x"]);
    expect(neutraliseCell('Ravi')).toBe('Ravi');
    expect(neutraliseCell('\rx')).toBe("'\rx");
    expect(neutraliseCell('--')).toBe('--');
    expect(neutraliseCell('--1')).toBe("'--1");
  });
});

describe('bulk create', () => {
  const result = classifyRows(
    table([row({}), row({ client: '1208160012340002' }), row({ pan: 'ZZZPK1234Q', client: '1208160012340003', nick: "Mom's" })]),
    [],
  );

  it('leaves the default of each PAN to the service, which knows every account the owner keeps', () => {
    const items = bulkItems(result.valid);
    expect(items.map((i) => 'isDefault' in i)).toEqual([false, false, false]);
    expect(items[2]).toMatchObject({ nickname: 'Mom\u2019s', dpId_Base64: '', depositoryType: 'CDSL', paN_Base64: 'ZZZPK1234Q' });
  });

  it('splits large imports into requests the service accepts, each with its own request id', () => {
    const items = bulkItems(Array.from({ length: 4500 }, () => result.valid[0] as (typeof result.valid)[number]));
    let n = 0;
    const bodies = bulkBodies(items, '42', () => `req_${String(++n)}`);
    expect(bodies.map((b) => [b.items.length, b.clientRequestId, b.userId, b.source])).toEqual([
      [2000, 'req_1', '42', 'web_bulk_import'],
      [2000, 'req_2', '42', 'web_bulk_import'],
      [500, 'req_3', '42', 'web_bulk_import'],
    ]);
    expect(clientRequestId(1700000000000, () => 0.5)).toBe('req_1700000000000_iiiii');
  });

  it('reports the counts the service gave, not the rows sent', () => {
    const counts = sumCounts([
      { success: true, message: '', created: 2, skipped: 1, failed: [] },
      { success: true, message: '', created: 1, skipped: 0, failed: [{ index: 3, reason: 'Invalid PAN' }] },
    ]);
    expect(counts).toEqual({ created: 3, skipped: 1, failed: 1 });
    expect(importToast(counts)).toEqual({ kind: 'warning', text: 'Successfully Imported 3 Accounts (1 skipped as duplicate, 1 failed)' });
    expect(importToast({ created: 1, skipped: 0, failed: 0 })).toEqual({ kind: 'success', text: 'Successfully Imported 1 Account' });
    expect(importToast({ created: 0, skipped: 2, failed: 0 })).toEqual({ kind: 'error', text: 'No accounts were imported (2 skipped as duplicates)' });
  });
});
