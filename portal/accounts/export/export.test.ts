import { describe, expect, it } from 'vitest';
import { maskText } from '../../core/widgets';
import { classifyRows } from '../import/classify';
import { readImportFile } from '../import/read';
import { toAccountView, type AccountView } from '../model';
import { sampleWorkbookBytes } from '../build/sampleWorkbook';
import { exportColumns, exportFileName, exportRow, maskBankAccount } from './rows';
import { workbookBlob } from './workbook';

function view(fields: Record<string, unknown>): AccountView {
  const v = toAccountView({ id: '1', ...fields });
  if (!v) throw new Error('fixture');
  return v;
}

const nsdl = view({
  fullName: 'Ravi Kumar',
  depositoryType: 'NSDL',
  pan: 'ABCPK1234Q',
  dpId: 'IN301348',
  clientId: '12345678',
  upi: 'ravi.k@okaxis',
  nickname: 'Dad',
  tags: 'Family',
  bankName: 'HDFC Bank',
  bankAccountNumber: '00123456789',
  bankIFSC: 'HDFC0000408',
  isDefault: true,
  isPAN_Verfied: true,
  createdAt: '2026-08-12T05:30:00Z',
});
const cdsl = view({ fullName: 'Asha Rao', depositoryType: 'CDSL', pan: 'ABCPR1234Q', clientId: '1208160012345678', upi: 'asha@ybl' });

const plain = { mask: (_type: string, text: string) => text, maskAccounts: false };
const masked = { mask: maskText, maskAccounts: true };
const day = (d: Date) => d.toISOString().slice(0, 10);

describe('export rows', () => {
  it.each([
    [
      'plain',
      nsdl,
      plain,
      ['Ravi Kumar', 'NSDL', 'ABCPK1234Q', 'IN301348', 'ravi.k@okaxis', '12345678', 'Dad', 'Family', 'HDFC Bank', '00123456789', 'HDFC0000408', 'Yes', 'Yes', 'No', '2026-08-12', ''],
    ],
    [
      'masked',
      nsdl,
      masked,
      ['R*** K****', 'NSDL', 'AB*****34Q', 'IN****48', 'r****k@okaxis', '12****78', 'Dad', 'Family', 'HDFC Bank', '*******6789', 'HDFC0000408', 'Yes', 'Yes', 'No', '2026-08-12', ''],
    ],
    ['masked CDSL', cdsl, masked, ['A*** R**', 'CDSL', 'AB*****34Q', '--', 'a**a@ybl', '1208********5678', '', '', '', '', '', 'No', 'No', 'No', '', '']],
  ] as const)('%s', (_name, account, masking, row) => {
    expect(exportRow(account, masking, day)).toEqual(row);
    expect(row).toHaveLength(exportColumns.length);
  });

  it('names the file by the UTC date and masks bank accounts down to the last four digits', () => {
    expect(exportFileName(new Date('2026-08-12T20:00:00Z'))).toBe('Vellora_Accounts_2026-08-12.xlsx');
    expect(maskBankAccount('1234')).toBe('1234');
    expect(maskBankAccount('123456789')).toBe('*****6789');
  });
});

async function asFile(blob: Blob | Uint8Array, name: string) {
  const bytes = blob instanceof Uint8Array ? blob : new Uint8Array(await blob.arrayBuffer());
  return { name, size: bytes.length, arrayBuffer: async () => bytes.slice().buffer };
}

describe('workbooks', () => {
  it('an unmasked export imports again as duplicates of the accounts it came from', async () => {
    const blob = await workbookBlob({
      sheet: 'Accounts',
      headings: exportColumns.map((c) => c.heading),
      widths: exportColumns.map((c) => c.width),
      rows: [nsdl, cdsl].map((a) => exportRow(a, plain)),
    });
    const sheet = await readImportFile(await asFile(blob, 'Vellora_Accounts_2026-08-12.xlsx'));
    const existing = [nsdl, cdsl].map((a) => ({ type: a.accountType, dpId: a.dpId, clientId: a.clientId }));
    const result = classifyRows(sheet, existing);
    expect(result.duplicates.map((d) => [d.clientId, d.reason])).toEqual([
      ['12345678', 'Data already exists.'],
      ['1208160012345678', 'Data already exists.'],
    ]);
    expect(result.valid).toEqual([]);
    expect(result.invalid).toEqual([]);
  });

  it('the sample workbook reads back as two valid accounts with every digit kept', async () => {
    const sheet = await readImportFile(await asFile(await sampleWorkbookBytes(), 'Vellora_Accounts_SampleFile.xlsx'));
    const result = classifyRows(sheet, []);
    expect(result.invalid).toEqual([]);
    expect(result.valid.map((r) => [r.type, r.dp, r.clientId, r.bankAccountNumber])).toEqual([
      ['CDSL', '', '1208160012345678', '00123456789'],
      ['NSDL', 'IN123456', '12345678', '05021000123456'],
    ]);
  });
});
