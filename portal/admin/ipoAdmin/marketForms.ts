// The checks and messages of the GMP, allotment-out and application-counter forms.
import type { AdminTab } from './ipoTabs';
import type { AllotmentOutBody, CounterSaved } from './api';

const DECIMAL = /^[-+]?(\d+(\.\d*)?|\.\d+)$/;
const GMP_LIMIT = 1e7;

/** A typed decimal, negatives allowed; undefined when it is not one. */
export function decimalOf(text: string): number | undefined {
  const t = text.trim();
  return DECIMAL.test(t) ? Number(t) : undefined;
}

export interface GmpInput {
  tab: AdminTab;
  chosen: boolean;
  gmp: string;
  listingPrice: string;
}

export interface GmpPlan {
  gmp?: number;
  listingPrice?: number;
}

/** What to save, or the message that stops the save. */
export function planGmpSave(input: GmpInput): { plan: GmpPlan } | { error: string } {
  const gmpText = input.gmp.trim();
  const listingText = input.tab === 'CLOSED' ? input.listingPrice.trim() : '';
  if (input.tab !== 'CLOSED') {
    if (!input.chosen) return { error: 'Please select an IPO.' };
    if (!gmpText) return { error: 'GMP Price is required for Ongoing/Upcoming IPOs.' };
  } else {
    if (!input.chosen && !gmpText && !listingText) return { error: 'Please select an IPO and/or enter GMP Price or Listing Price.' };
    if (!input.chosen) return { error: 'Please select an IPO to update.' };
    if (!gmpText && !listingText) return { error: 'Please select an IPO and/or enter GMP Price or Listing Price.' };
  }
  const plan: GmpPlan = {};
  if (gmpText) {
    const gmp = decimalOf(gmpText);
    if (gmp === undefined || Math.abs(gmp) > GMP_LIMIT) return { error: 'Invalid GMP price format.' };
    plan.gmp = gmp;
  }
  if (listingText) {
    const price = decimalOf(listingText);
    if (price === undefined || price < 0 || price > GMP_LIMIT) return { error: 'Invalid listing price.' };
    plan.listingPrice = price;
  }
  return { plan };
}

export function gmpSavedMessage(plan: GmpPlan): string {
  if (plan.gmp !== undefined && plan.listingPrice !== undefined) return 'GMP and Listing price saved successfully.';
  return plan.gmp !== undefined ? 'GMP price saved successfully.' : 'Listing price saved successfully.';
}

/** Whether Save is offered: an IPO and the GMP, or on the closed tab either figure. */
export function gmpSaveEnabled(input: GmpInput): boolean {
  if (!input.chosen) return false;
  return input.gmp.trim() !== '' || (input.tab === 'CLOSED' && input.listingPrice.trim() !== '');
}

export interface AllotmentOutInput {
  symbol: string;
  ipoId: string | number | undefined;
  registrarId: string;
  registrar: string;
  out: boolean;
}

export function checkAllotmentOut(chosen: boolean, registrarId: string): string | null {
  if (!chosen) return 'Please select an IPO.';
  if (!registrarId.trim()) return 'Registrar ID is required.';
  return null;
}

export function allotmentOutBody(input: AllotmentOutInput): AllotmentOutBody {
  const body: AllotmentOutBody = { is_allotment_out: input.out };
  const symbol = input.symbol.trim();
  if (symbol) body.symbol = symbol;
  if (input.ipoId !== undefined && String(input.ipoId).trim() !== '') body.ipoId = input.ipoId;
  const registrarId = input.registrarId.trim();
  if (registrarId) body.registrarId = registrarId;
  const registrar = input.registrar.trim();
  if (registrar) body.registrar = registrar;
  return body;
}

/** The next counter value typed, when it is a whole number the service can hand out (1 and above). */
export function counterValueOf(text: string): number | undefined {
  const t = text.trim();
  if (!/^\d+$/.test(t)) return undefined;
  const n = Number(t);
  return n >= 1 && Number.isSafeInteger(n) ? n : undefined;
}

export function checkCounter(chosen: boolean, text: string): string | null {
  if (!chosen) return 'Please select an IPO.';
  return counterValueOf(text) === undefined ? 'Please enter a valid next value.' : null;
}

export function counterSavedMessage(saved: CounterSaved): string {
  if (saved.message) return saved.message;
  return saved.action ? `Application counter ${saved.action} successfully.` : 'Application counter saved successfully.';
}
