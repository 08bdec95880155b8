// The IPOs an administrator can attach a notification to, as typed choices.
import { api } from '../core/api';
import type { IpoRecord } from '../ipo';

/** One entry of the "Select IPO" list. */
export interface IpoChoice {
  value: string;
  label: string;
}

function ipoChoice(record: IpoRecord): IpoChoice | null {
  const key = record.ipoId ?? record.id ?? record.symbol;
  const value = key === undefined ? '' : String(key);
  if (value === '') return null;
  const symbol = record.symbol ?? '';
  const name = record.name || symbol;
  return { value, label: `${name} (${symbol})` };
}

/** The open and the closed IPOs as choices, open ones first. */
export function ipoChoices(active: readonly IpoRecord[], closed: readonly IpoRecord[]): IpoChoice[] {
  return [...active, ...closed].map(ipoChoice).filter((c): c is IpoChoice => c !== null);
}

/** Up to 100 open and 100 closed IPOs, requested together. */
export async function loadIpoChoices(): Promise<IpoChoice[]> {
  const [active, closed] = await Promise.all([api.ipo.fetchActive(100), api.ipo.fetchClosed(100)]);
  return ipoChoices(active, closed);
}
