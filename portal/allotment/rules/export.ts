// The rows of the allotment workbook: one sheet for the allotted, one for everyone else, in result order.
// Names, PANs and demat ids are written as confidential mode shows them at the moment of export.
import type { FieldType } from '../../core/widgets';
import { type AllotmentResult, isAllotted } from './results';

export interface ExportSheets {
  headings: string[];
  widths: number[];
  allotted: string[][];
  notAllotted: string[][];
}

const columns = (withApplicationNumbers: boolean): { heading: string; width: number }[] => [
  { heading: 'Status', width: 22 },
  { heading: 'Applicant Name', width: 24 },
  { heading: 'PAN', width: 14 },
  ...(withApplicationNumbers ? [{ heading: 'Application No.', width: 18 }] : []),
  { heading: 'Demat Account No.', width: 20 },
  { heading: 'Allotted Qty', width: 12 },
  { heading: 'Applied Qty', width: 12 },
  { heading: 'IPO Name', width: 32 },
  { heading: 'Reason', width: 40 },
];

/**
 * The selected results (ids) as the two sheets' rows. `ordered` is the page's sorted result list, so the file
 * follows result order whatever order the rows were picked in.
 */
export function exportSheets(
  ordered: readonly AllotmentResult[],
  selected: ReadonlySet<string>,
  withApplicationNumbers: boolean,
  mask: (type: FieldType, text: string) => string,
): ExportSheets {
  const cols = columns(withApplicationNumbers);
  const sheets: ExportSheets = { headings: cols.map((c) => c.heading), widths: cols.map((c) => c.width), allotted: [], notAllotted: [] };
  for (const r of ordered) {
    if (!selected.has(r.id)) continue;
    const row = [
      r.statusMessage,
      mask('name', r.userName),
      mask('pan', r.panNumber),
      ...(withApplicationNumbers ? [r.applicationNumber] : []),
      r.dematId ? mask('demat', r.dematId) : '—',
      r.allottedShares || '0',
      r.appliedQuantity,
      r.ipoName,
      r.reason,
    ];
    (isAllotted(r) ? sheets.allotted : sheets.notAllotted).push(row);
  }
  return sheets;
}
