import { useEffect, useMemo, useState } from 'react';
import { api, errorMessage, logger } from '../../core/api';
import '../api';
import './api';
import type { IpoRecord } from '../records';
import { boardOf, closingCountdownMs, ipoStatus, marketNow } from '../rules';
import type { DetailDocument } from './document';
import { detailPathValue, notFoundText, recordFromPayload, searchIpo, searchKeys } from './find';
import { buildDetailModel, type DetailModel, type IpoStatus } from './model';

const log = logger('IpoDetails');

/** Status of a record by the shared rule, on the market clock at `now`. */
export function statusOfRecord(record: IpoRecord, now: number = marketNow()): IpoStatus {
  return ipoStatus(
    {
      biddingStartDate: record.biddingStartDate,
      biddingEndDate: record.biddingEndDate,
      hint: record.status,
      board: boardOf(record.subType),
      dailyEndTime: record.dailyEndTime,
    },
    now,
  );
}

export type DetailState =
  | { kind: 'loading' }
  | { kind: 'error'; message: string }
  | { kind: 'ready'; model: DetailModel };

async function readAllLists(): Promise<IpoRecord[]> {
  const [open, upcoming, closed] = await Promise.all([
    api.ipo.fetchActive(100, 0, 'Open'),
    api.ipo.fetchActive(100, 0, 'Upcoming'),
    api.ipo.fetchClosed(100),
  ]);
  return [...open, ...upcoming, ...closed];
}

/** Finds the IPO from the navigation payload, or by reading the three lists; a new payload restarts it. */
export function useDetailIpo(payload: object | null, pathname: string): DetailState {
  const pathValue = detailPathValue(pathname);
  const fromPayload = useMemo(() => recordFromPayload(payload, pathValue), [payload, pathValue]);
  const [found, setFound] = useState<{ payload: object | null; pathValue: string; state: DetailState }>();

  useEffect(() => {
    if (fromPayload) return undefined;
    let current = true;
    const keys = searchKeys(payload, pathValue);
    readAllLists().then(
      (records) => {
        if (!current) return;
        const record = searchIpo(records, keys);
        const state: DetailState = record
          ? { kind: 'ready', model: buildDetailModel(record, (r) => statusOfRecord(r)) }
          : { kind: 'error', message: notFoundText(keys) };
        setFound({ payload, pathValue, state });
      },
      (error: unknown) => {
        log.error('Failed to load IPO details', error);
        if (current) setFound({ payload, pathValue, state: { kind: 'error', message: 'Failed to load IPO details' } });
      },
    );
    return () => {
      current = false;
    };
  }, [payload, pathValue, fromPayload]);

  const fromPayloadModel = useMemo(
    () => (fromPayload ? buildDetailModel(fromPayload, (r) => statusOfRecord(r)) : undefined),
    [fromPayload],
  );
  if (fromPayloadModel) return { kind: 'ready', model: fromPayloadModel };
  if (found && found.payload === payload && found.pathValue === pathValue) return found.state;
  return { kind: 'loading' };
}

/** The optional detail document; any failure leaves the page without it. */
export function useDetailDocument(symbol: string): { loading: boolean; doc: DetailDocument | undefined } {
  const [answer, setAnswer] = useState<{ forSymbol: string; doc: DetailDocument | undefined }>();
  useEffect(() => {
    if (!symbol) return undefined;
    let current = true;
    api.ipo.getDetail(symbol).then(
      (doc) => {
        if (current) setAnswer({ forSymbol: symbol, doc });
      },
      (error: unknown) => {
        log.warn(errorMessage(error, 'Failed to load additional IPO details'));
        if (current) setAnswer({ forSymbol: symbol, doc: undefined });
      },
    );
    return () => {
      current = false;
    };
  }, [symbol]);
  if (!symbol) return { loading: false, doc: undefined };
  if (answer?.forSymbol !== symbol) return { loading: true, doc: undefined };
  return { loading: false, doc: answer.doc };
}

/**
 * The closing countdown of an open IPO, recomputed every second. `closed` turns true when it reaches 0
 * so the page shows the IPO as closed at once.
 */
export function useClosingCountdown(model: DetailModel | undefined): { remainingMs: number | undefined; closed: boolean } {
  const active = model?.status === 'OPEN';
  const [, setTick] = useState(0);
  useEffect(() => {
    if (!active) return undefined;
    const timer = window.setInterval(() => setTick((n) => n + 1), 1000);
    return () => window.clearInterval(timer);
  }, [active]);
  if (!active || !model) return { remainingMs: undefined, closed: false };
  const remainingMs = closingCountdownMs({
    biddingEndDate: model.biddingEndDate,
    board: boardOf(model.subType),
    dailyEndTime: model.dailyEndTime,
  });
  return { remainingMs, closed: remainingMs === 0 };
}
