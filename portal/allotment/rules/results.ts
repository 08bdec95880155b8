// How a registrar's answer becomes the page's result rows, in what order they stand, and which PANs the page
// accepts. Plain functions, tested from tables.
import type { AllotmentBid, AllotmentIpo, AllotmentItem, PanEntry, Registrar } from '../model';

export type ResultStatus = 'SUCCESS' | 'FAILED';
export type StatusMessage = 'Allotted' | 'Not Allotted' | 'Application Not Found';

export interface ResultBid extends AllotmentBid {
  id: string;
}

export interface AllotmentResult {
  id: string;
  status: ResultStatus;
  statusMessage: StatusMessage;
  /** 1 allotted, 2 not allotted, 3 not found: the order of the list. */
  statusPriority: 1 | 2 | 3;
  userName: string;
  ipoName: string;
  panNumber: string;
  /** Shares allotted as text when above 0, else empty. */
  allottedShares: string;
  appliedQuantity: string;
  applicationNumber: string;
  dematId: string;
  sourceTimestamp: string;
  receivedAt: string;
  reason: string;
  bids: ResultBid[];
  hasDetails: boolean;
}

let generated = 0;
function generatedId(): string {
  generated += 1;
  return `allotment-${String(Date.now())}-${String(generated)}`;
}

export function statusOf(status: string, alloted: number | undefined): Pick<AllotmentResult, 'status' | 'statusMessage' | 'statusPriority'> {
  const s = status.toLowerCase();
  const q = alloted ?? 0;
  if ((s === 'allotted' || s === 'success') && q > 0) return { status: 'SUCCESS', statusMessage: 'Allotted', statusPriority: 1 };
  if (s === 'application not found' || s === 'not_found') return { status: 'FAILED', statusMessage: 'Application Not Found', statusPriority: 3 };
  return { status: 'FAILED', statusMessage: 'Not Allotted', statusPriority: 2 };
}

function distinctReasons(bids: readonly AllotmentBid[]): string {
  const seen: string[] = [];
  for (const b of bids) {
    const r = b.reason.trim();
    if (r && !seen.includes(r)) seen.push(r);
  }
  return seen.join('; ');
}

/** One result row from one allotment item; `ipo` names the security when the registrar did not. */
export function toResult(item: AllotmentItem, ipo?: Pick<AllotmentIpo, 'displayName'>): AllotmentResult {
  const q = item.allotedQuantity ?? 0;
  const id = item.id ?? generatedId();
  const bids = item.bids.map((b, i) => ({ ...b, id: b.id ?? `${id}-bid-${String(i + 1)}` }));
  const reason = item.reason.trim() ? item.reason : distinctReasons(item.bids);
  return {
    id,
    ...statusOf(item.status, item.allotedQuantity),
    userName: item.nameOfApplicant || 'N/A',
    ipoName: item.nameOfSecurity || ipo?.displayName || 'N/A',
    panNumber: item.panNumber || 'N/A',
    allottedShares: q > 0 ? String(q) : '',
    appliedQuantity: item.appliedQuantity === undefined ? '' : String(item.appliedQuantity),
    applicationNumber: item.applicationNumber,
    dematId: item.dematId,
    sourceTimestamp: item.sourceTimestamp,
    receivedAt: item.receivedAt,
    reason,
    bids,
    hasDetails: bids.length > 1 || reason !== '',
  };
}

/** The row of a PAN whose check succeeded with no application. */
export function notFoundResult(entry: PanEntry, ipo: Pick<AllotmentIpo, 'displayName'> | undefined): AllotmentResult {
  return toResult(
    {
      id: undefined,
      status: 'not_found',
      allotedQuantity: undefined,
      appliedQuantity: undefined,
      nameOfApplicant: entry.fullName || entry.nickname,
      nameOfSecurity: ipo?.displayName ?? '',
      panNumber: entry.pan,
      applicationNumber: '',
      dematId: '',
      reason: '',
      sourceTimestamp: '',
      receivedAt: '',
      bids: [],
    },
    ipo,
  );
}

/** The rows of one successful per-PAN answer: one per item, or the not-found row when there are none. */
export function resultsOfAnswer(
  items: readonly AllotmentItem[],
  entry: PanEntry,
  ipo: Pick<AllotmentIpo, 'displayName'> | undefined,
  options: { nameFromEntry?: boolean } = {},
): AllotmentResult[] {
  if (items.length === 0) return [notFoundResult(entry, ipo)];
  return items.map((item) => {
    const result = toResult({ ...item, panNumber: item.panNumber || entry.pan }, ipo);
    if (options.nameFromEntry && result.userName === 'N/A') result.userName = entry.fullName || entry.nickname || 'N/A';
    return result;
  });
}

const collator = new Intl.Collator(undefined, { sensitivity: 'base' });

/** Allotted first, then not allotted, then not found; within each, by applicant name. A new list. */
export function sortResults(results: readonly AllotmentResult[]): AllotmentResult[] {
  return [...results].sort((a, b) => a.statusPriority - b.statusPriority || collator.compare(a.userName, b.userName));
}

export const isAllotted = (r: Pick<AllotmentResult, 'status'>): boolean => r.status === 'SUCCESS';

/** KFin (short name KARVY) shows application numbers to investors; no other registrar does here. */
export function showsApplicationNumbers(registrar: Pick<Registrar, 'registrarName' | 'nseShortName'> | null | undefined): boolean {
  if (!registrar) return false;
  return `${registrar.registrarName} ${registrar.nseShortName}`.toLowerCase().includes('karvy');
}

export const panFormatError = 'Please enter a valid PAN in the format AAAAA9999A (e.g., ABCDE1234F).';
export const panCheckedError = 'This PAN has already been checked — see it in the results below.';

/** Five capital letters, four digits, a capital letter; a masked PAN (with "XXXXX") is never valid. */
export function isValidPan(pan: string): boolean {
  return /^[A-Z]{5}[0-9]{4}[A-Z]$/.test(pan) && !pan.includes('XXXXX');
}

/** The field error of a typed PAN (already trimmed and upper-cased), or undefined when it may be checked. */
export function manualPanError(pan: string, results: readonly Pick<AllotmentResult, 'panNumber'>[]): string | undefined {
  if (!isValidPan(pan)) return panFormatError;
  if (results.some((r) => r.panNumber.toUpperCase() === pan)) return panCheckedError;
  return undefined;
}

/** What the field keeps of a keystroke: upper case, at most 10 characters. */
export function panInput(value: string): string {
  return value.toUpperCase().slice(0, 10);
}

/** Nickname + " (" + PAN + ")", else the PAN; `shownPan` is the PAN as confidential mode shows it. */
export function entryLabel(entry: Pick<PanEntry, 'nickname'>, shownPan: string): string {
  return entry.nickname ? `${entry.nickname} (${shownPan})` : shownPan;
}

/** The name a dialog uses for an entry: nickname, else full name, else the PAN. */
export function entryName(entry: PanEntry): string {
  return entry.nickname || entry.fullName || entry.pan;
}

/** First letters of the first and last words, upper-cased; "?" for no name. */
export function initials(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  const firstWord = words[0];
  if (!firstWord) return '?';
  const lastWord = words.length > 1 ? words[words.length - 1] : undefined;
  return (Array.from(firstWord)[0] ?? '') .toUpperCase() + (lastWord ? (Array.from(lastWord)[0] ?? '').toUpperCase() : '');
}

/** The note under a result: the registrar's reason, else a word for its status. */
export function resultNote(r: Pick<AllotmentResult, 'statusMessage' | 'reason'>): string {
  if (r.reason) return r.reason;
  if (r.statusMessage === 'Allotted') return 'Congratulations! Shares allotted. 🎉';
  if (r.statusMessage === 'Application Not Found') return 'No application was found against this PAN with the registrar.';
  return 'Better luck next time.';
}

/** Colour of a bid's chip: green, red, or as its result. */
export function bidTone(status: string, resultStatus: ResultStatus): 'good' | 'bad' {
  const s = status.toLowerCase();
  if (s === 'allotted' || s === 'success') return 'good';
  if (['application not found', 'not_found', 'rejected', 'not allotted', 'not_allotted'].includes(s)) return 'bad';
  return resultStatus === 'SUCCESS' ? 'good' : 'bad';
}

/**
 * Results after a retry or a manual check: the new rows join the list. A row with the same id replaces the old
 * one, so a PAN checked twice never shows twice.
 */
export function mergeResults(current: readonly AllotmentResult[], added: readonly AllotmentResult[]): AllotmentResult[] {
  const ids = new Set(added.map((r) => r.id));
  return sortResults([...current.filter((r) => !ids.has(r.id)), ...added]);
}
