
export type StepState = 'done' | 'today' | 'upcoming';

export interface ScheduleStep {
  label: string;
  date: string;
}

// Each event: detail document keys, then scheduleJson keys, then record keys.
type RecordDate = 'biddingStartDate' | 'biddingEndDate' | 'allotmentDate' | 'listingDate';

const EVENTS: ReadonlyArray<{ label: string; doc: string[]; json: string[]; record: RecordDate[] }> = [
  {
    label: 'IPO Opens (Bidding Start)',
    doc: ['startDate', 'StartDate'],
    json: ['startDate', 'StartDate'],
    record: ['biddingStartDate'],
  },
  { label: 'IPO Closes (Bidding End)', doc: ['endDate', 'EndDate'], json: ['endDate', 'EndDate'], record: ['biddingEndDate'] },
  {
    label: 'UPI Mandate Deadline',
    doc: ['upiMandateDeadline', 'UpiMandateDeadline'],
    json: ['upiMandateDeadline', 'UpiMandateDeadline'],
    record: [],
  },
  {
    label: 'Allotment Finalization',
    doc: ['allotmentFinalization', 'AllotmentFinalization'],
    json: ['allotmentFinalization', 'AllotmentFinalization'],
    record: ['allotmentDate'],
  },
  {
    label: 'Refund Initiation',
    doc: ['refundInitiation', 'RefundInitiation'],
    json: ['refundInitiation', 'RefundInitiation'],
    record: [],
  },
  { label: 'Share Credit to Demat', doc: ['shareCredit', 'ShareCredit'], json: ['shareCredit', 'ShareCredit'], record: [] },
  {
    label: 'Listing on Exchange',
    doc: ['listingDate', 'ListingDate'],
    json: ['listingDate', 'ListingDate'],
    record: ['listingDate'],
  },
  { label: 'UPI Mandate Valid Until', doc: ['mandateEndDate'], json: [], record: [] },
  {
    label: 'Lock-in End (Anchor 50%)',
    doc: ['lockInEndDateAnchor50', 'LockInEndDateAnchor50'],
    json: ['lockInEndDateAnchor50', 'LockInEndDateAnchor50'],
    record: [],
  },
  {
    label: 'Lock-in End (Remaining)',
    doc: ['lockInEndDateAnchorRemaining', 'LockInEndDateAnchorRemaining'],
    json: ['lockInEndDateAnchorRemaining', 'LockInEndDateAnchorRemaining'],
    record: [],
  },
];

type DateTexts = Readonly<Record<string, string | undefined>>;

function firstDate(source: DateTexts | undefined, keys: readonly string[]): string | undefined {
  for (const key of keys) {
    const date = source?.[key]?.trim();
    if (date) return date;
  }
  return undefined;
}

export function scheduleSteps(
  documentSchedule: DateTexts | undefined,
  scheduleJson: DateTexts | undefined,
  record: Partial<Record<RecordDate, string | undefined>>,
): ScheduleStep[] {
  const steps: ScheduleStep[] = [];
  for (const event of EVENTS) {
    const date = firstDate(documentSchedule, event.doc) ?? firstDate(scheduleJson, event.json) ?? firstDate(record, event.record);
    if (date) steps.push({ label: event.label, date });
  }
  return steps;
}

/** Compares calendar days on the user's own calendar; an unreadable date is still to come. */
export function stepState(day: Date | undefined, today: Date): StepState {
  if (!day || Number.isNaN(day.getTime())) return 'upcoming';
  const a = new Date(day.getFullYear(), day.getMonth(), day.getDate()).getTime();
  const b = new Date(today.getFullYear(), today.getMonth(), today.getDate()).getTime();
  if (a < b) return 'done';
  if (a === b) return 'today';
  return 'upcoming';
}
