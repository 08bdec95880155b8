// What the allotment page reads from the service, as typed models built once from the answers.
import { asRecord, child, envelopeList, filledText, isRecord, jsonValue, list, num, text } from '../core/api';

/** One application of a PAN as the registrar reports it. */
export interface AllotmentBid {
  id: string | undefined;
  applicationNumber: string;
  dematId: string;
  appliedQuantity: number | undefined;
  allotedQuantity: number | undefined;
  price: number | undefined;
  status: string;
  reason: string;
  sourceTimestamp: string;
  receivedAt: string;
  /** `allotmentdate` of the raw payload; empty when absent. */
  allotmentDate: string;
}

/** One entry of `data.allotments` (the service spells `allotedQuantity` with one "t"). */
export interface AllotmentItem {
  id: string | undefined;
  status: string;
  allotedQuantity: number | undefined;
  appliedQuantity: number | undefined;
  nameOfApplicant: string;
  nameOfSecurity: string;
  panNumber: string;
  applicationNumber: string;
  dematId: string;
  reason: string;
  sourceTimestamp: string;
  receivedAt: string;
  bids: AllotmentBid[];
}

export interface Registrar {
  registrarName: string;
  nseShortName: string;
  allotmentStatusLink: string;
  phone: string;
  email: string;
  website: string;
  notes: string;
}

/** A PAN of the family the page checks, with whose it is. */
export interface PanEntry {
  pan: string;
  fullName: string;
  nickname: string;
}

export interface AllotmentIpo {
  id: string;
  symbol: string;
  name: string;
  /** name + " (" + symbol + ")", or the symbol alone when there is no name. */
  displayName: string;
}

/** The answer of `Allotment/fetch`; `data` only when the service sent one. */
export interface FetchAnswer {
  success: boolean;
  message: string;
  data: { allotments: AllotmentItem[]; registrar: Registrar | undefined } | undefined;
}

export interface PansAnswer {
  success: boolean;
  message: string;
  entries: PanEntry[];
}

const t = (raw: unknown, ...names: string[]): string => text(raw, ...names) ?? '';

export function toAllotmentBid(raw: unknown): AllotmentBid {
  const payload = jsonValue(asRecord(raw).rawPayload);
  return {
    id: filledText(raw, 'id'),
    applicationNumber: t(raw, 'applicationNumber'),
    dematId: t(raw, 'dematId'),
    appliedQuantity: num(raw, 'appliedQuantity'),
    allotedQuantity: num(raw, 'allotedQuantity', 'allottedQuantity'),
    price: num(raw, 'price'),
    status: t(raw, 'status'),
    reason: t(raw, 'reason'),
    sourceTimestamp: t(raw, 'sourceTimestamp'),
    receivedAt: t(raw, 'receivedAt'),
    allotmentDate: t(payload, 'allotmentdate', 'allotmentDate'),
  };
}

export function toAllotmentItem(raw: unknown): AllotmentItem {
  return {
    id: filledText(raw, 'id'),
    status: t(raw, 'status'),
    allotedQuantity: num(raw, 'allotedQuantity', 'allottedQuantity'),
    appliedQuantity: num(raw, 'appliedQuantity'),
    nameOfApplicant: t(raw, 'nameOfApplicant'),
    nameOfSecurity: t(raw, 'nameOfSecurity'),
    panNumber: t(raw, 'panNumber'),
    applicationNumber: t(raw, 'applicationNumber'),
    dematId: t(raw, 'dematId'),
    reason: t(raw, 'reason'),
    sourceTimestamp: t(raw, 'sourceTimestamp'),
    receivedAt: t(raw, 'receivedAt'),
    // An empty object is no application.
    bids: list(raw, 'bids')
      .filter((b) => isRecord(b) && Object.keys(b).length > 0)
      .map(toAllotmentBid),
  };
}

export function toRegistrar(raw: unknown): Registrar {
  return {
    registrarName: t(raw, 'registrarName'),
    nseShortName: t(raw, 'nseShortName'),
    allotmentStatusLink: t(raw, 'allotmentStatusLink'),
    phone: t(raw, 'phone'),
    email: t(raw, 'email'),
    website: t(raw, 'website'),
    notes: t(raw, 'notes'),
  };
}

export function toFetchAnswer(answer: unknown): FetchAnswer {
  const success = isRecord(answer) && answer.success === true;
  const message = t(answer, 'message');
  const data = isRecord(answer) && isRecord(answer.data) ? answer.data : undefined;
  if (!data) return { success, message, data: undefined };
  const registrar = child(data, 'registrar');
  return {
    success,
    message,
    data: { allotments: list(data, 'allotments').map(toAllotmentItem), registrar: registrar ? toRegistrar(registrar) : undefined },
  };
}

/** A PAN text, or an object with `pan`/`panNumber`, `fullName`/`name` and `nickname`/`nickName`; none without a PAN. */
export function toPanEntry(raw: unknown): PanEntry | undefined {
  if (typeof raw === 'string') return raw.trim() ? { pan: raw.trim(), fullName: '', nickname: '' } : undefined;
  const pan = filledText(raw, 'pan', 'panNumber')?.trim();
  if (!pan) return undefined;
  return { pan, fullName: filledText(raw, 'fullName', 'name') ?? '', nickname: filledText(raw, 'nickname', 'nickName') ?? '' };
}

export function toPansAnswer(answer: unknown): PansAnswer {
  const bare = Array.isArray(answer);
  const success = bare || (isRecord(answer) && answer.success === true);
  const entries = (bare ? answer : envelopeList(answer))
    .map(toPanEntry)
    .filter((e): e is PanEntry => e !== undefined);
  return { success, message: t(answer, 'message'), entries };
}

export function toAllotmentIpo(raw: unknown): AllotmentIpo | undefined {
  const symbol = filledText(raw, 'symbol');
  if (!symbol) return undefined;
  const name = filledText(raw, 'name') ?? '';
  return { id: t(raw, 'id', 'ipoId'), symbol, name, displayName: name ? `${name} (${symbol})` : symbol };
}

export function toAllotmentIpos(answer: unknown): AllotmentIpo[] {
  return envelopeList(answer)
    .map(toAllotmentIpo)
    .filter((i): i is AllotmentIpo => i !== undefined);
}
