// The administrator's writes to the IPO catalogue: `ipo.create`/`ipo.update`, the `gmp` namespace and the
// `admin` namespace (allotment out, application counter), as typed results.
import { bool, callService, child, isRecord, num, plugOperations, text } from '../../core/api';
import type { IpoWriteBody } from './ipoForm';

export interface SyncAllResult {
  totalIposChecked: number;
  totalUpdated: number;
  totalSkipped: number;
}

export interface SyncOneResult {
  updated: boolean;
  newGmp: number | undefined;
  message: string;
}

export interface AllotmentOutBody {
  is_allotment_out: boolean;
  symbol?: string;
  ipoId?: string | number;
  registrarId?: string;
  registrar?: string;
}

export interface CounterReading {
  isAvailable: boolean;
  nextValue: number | undefined;
  message: string;
}

export interface CounterSaved {
  message: string;
  action: string;
}

declare module '../../core/api/client' {
  interface IpoOperations {
    create(body: IpoWriteBody): Promise<void>;
    update(id: string | number, body: IpoWriteBody): Promise<void>;
  }
  interface GmpOperations {
    updateGmp(id: string | number, value: number): Promise<void>;
    updateListingPrice(id: string | number, price: number): Promise<void>;
    syncAll(): Promise<SyncAllResult>;
    syncOne(id: string | number): Promise<SyncOneResult>;
  }
  interface AdminOperations {
    setAllotmentOut(body: AllotmentOutBody): Promise<{ message: string }>;
    getApplicationCounter(key: { ipoId?: string | number; symbol?: string }): Promise<CounterReading>;
    setApplicationCounter(ipoId: string | number, nextValue: number): Promise<CounterSaved>;
  }
}

const emptyObject = (): Record<string, never> => ({});
const path = (id: string | number) => encodeURIComponent(String(id));

/** A figure at the top of the answer, else inside its `data`. */
function topOrData(answer: unknown, name: string): unknown {
  return isRecord(answer) && answer[name] !== undefined ? answer : child(answer, 'data');
}

export function readSyncAll(answer: unknown): SyncAllResult {
  const figure = (name: string) => num(topOrData(answer, name), name) ?? 0;
  return { totalIposChecked: figure('totalIposChecked'), totalUpdated: figure('totalUpdated'), totalSkipped: figure('totalSkipped') };
}

export function readSyncOne(answer: unknown): SyncOneResult {
  return {
    updated: bool(topOrData(answer, 'updated'), 'updated') ?? false,
    newGmp: num(topOrData(answer, 'newGmp'), 'newGmp'),
    message: text(answer, 'message') ?? '',
  };
}

export function readCounter(answer: unknown): CounterReading {
  const data = child(answer, 'data');
  return {
    isAvailable: bool(data, 'isAvailable') ?? false,
    nextValue: num(data, 'nextValue'),
    message: text(answer, 'message') ?? '',
  };
}

export function readCounterSaved(answer: unknown): CounterSaved {
  return { message: text(answer, 'message') ?? '', action: text(child(answer, 'data'), 'action') ?? '' };
}

plugOperations('ipo', {
  create: async (body) => {
    await callService({
      name: 'IPO.create',
      method: 'POST',
      path: 'ipo',
      body,
      errorMode: 'messageFirst',
      failureLog: 'Error creating IPO:',
      onEmpty: emptyObject,
    });
  },
  update: async (id, body) => {
    await callService({
      name: 'IPO.update',
      method: 'PUT',
      path: `ipo/${path(id)}`,
      body,
      errorMode: 'messageFirst',
      failureLog: 'Error updating IPO:',
      onEmpty: emptyObject,
    });
  },
});

plugOperations('gmp', {
  updateGmp: async (id, value) => {
    await callService({
      name: 'GMP.updateGmp',
      method: 'PATCH',
      path: `Gmp/${path(id)}/gmp`,
      body: { gmpValue: value, gmpSource: 'Admin' },
      errorMode: 'messageFirst',
      failureLog: 'Error updating GMP:',
      onEmpty: emptyObject,
    });
  },
  updateListingPrice: async (id, price) => {
    await callService({
      name: 'GMP.updateListingPrice',
      method: 'PATCH',
      path: `Gmp/${path(id)}/listing-price`,
      body: { listingPrice: price },
      errorMode: 'messageFirst',
      failureLog: 'Error updating listing price:',
      onEmpty: emptyObject,
    });
  },
  syncAll: () =>
    callService({
      name: 'GMP.syncAll',
      method: 'POST',
      path: 'Gmp/sync-all',
      errorMode: 'messageFirst',
      failureLog: 'Error syncing all GMP:',
      onEmpty: () => readSyncAll({}),
      pick: readSyncAll,
    }),
  syncOne: (id) =>
    callService({
      name: 'GMP.syncOne',
      method: 'POST',
      path: `Gmp/${path(id)}/sync`,
      errorMode: 'messageFirst',
      failureLog: 'Error syncing GMP:',
      onEmpty: () => readSyncOne({}),
      pick: readSyncOne,
    }),
});

plugOperations('admin', {
  setAllotmentOut: (body) =>
    callService({
      name: 'Admin.setAllotmentOut',
      method: 'POST',
      path: 'ipo/admin/allotment-out',
      body,
      errorMode: 'messageFirst',
      failureLog: 'Error updating allotment status:',
      onEmpty: () => ({ message: '' }),
      pick: (answer) => ({ message: text(answer, 'message') ?? '' }),
    }),
  getApplicationCounter: ({ ipoId, symbol }) =>
    callService({
      name: 'Admin.getApplicationCounter',
      path: 'ipo/admin/application-counter',
      query: ipoId !== undefined && ipoId !== '' ? { ipoid: String(ipoId) } : { symbol },
      errorMode: 'messageFirst',
      failureLog: 'Error reading application counter:',
      pick: readCounter,
    }),
  setApplicationCounter: (ipoId, nextValue) =>
    callService({
      name: 'Admin.setApplicationCounter',
      method: 'POST',
      path: 'ipo/admin/application-counter',
      body: { ipoId, nextValue },
      errorMode: 'messageFirst',
      failureLog: 'Error saving application counter:',
      onEmpty: () => ({ message: '', action: '' }),
      pick: readCounterSaved,
    }),
});
