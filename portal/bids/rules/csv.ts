// The CSV export of selected bids: cells quoted, spreadsheet formulas neutralised, and the file name.

export const csvHeader = [
  'Applicant Name',
  'PAN Number',
  'Demat Number',
  'Exchange',
  'Application Number',
  'Bid Reference Number',
  'UPI ID Used',
  'Category',
  'Bid Quantity',
  'Bid Price',
  'Bid Amount',
  'Latest Status',
  'Message',
  'Description',
  'Bid Placed',
  'Last Updated',
  'Cancellation Remark',
] as const;

/**
 * A text cell: quoted with inner quotes doubled, "N/A" when missing. A value a spreadsheet would read as a
 * formula (starting with =, +, -, @, or a tab or carriage return) gets a leading apostrophe.
 */
export function textCell(value: string | null | undefined, missing = 'N/A'): string {
  const v = value === null || value === undefined || value === '' ? missing : value;
  const safe = /^[=+\-@\t\r]/.test(v) ? `'${v}` : v;
  return `"${safe.replace(/"/g, '""')}"`;
}

/** A bare number; 0 when missing. */
export function numberCell(value: number | null | undefined): string {
  return value === null || value === undefined || !Number.isFinite(value) ? '0' : String(value);
}

export function csvText(rows: readonly (readonly string[])[]): string {
  return [csvHeader.map((h) => textCell(h)).join(','), ...rows.map((r) => r.join(','))].join('\n');
}

/** "Bids_Acme_Infra_NSE_All_2026-12-15.csv". */
export function exportFileName(displayName: string, allSelected: boolean, now: Date): string {
  const name = displayName.replace(/[^A-Za-z0-9]/g, '_');
  const date = now.toISOString().slice(0, 10);
  return `Bids_${name}_${allSelected ? 'All' : 'Selected'}_`.replace(/_+/g, '_') + `${date}.csv`;
}
