// The IPOs an administrator can attach a notification to, as typed choices.
import { api, text } from '../core/api';
import { extractIpoList } from '../ipo';

/** One entry of the "Select IPO" list. */
export interface IpoChoice {
  value: string;
  label: string;
}

function ipoChoice(record: unknown): IpoChoice | null {
  const value = text(record, 'ipoId') ?? text(record, 'id') ?? text(record, 'symbol');
  if (value === undefined || value === '') return null;
  const symbol = text(record, 'symbol') ?? '';
  const name = text(record, 'name') || symbol;
  return { value, label: `${name} (${symbol})` };
}

/** The open and the closed IPOs as choices, open ones first. */
export function ipoChoices(active: unknown, closed: unknown): IpoChoice[] {
  return [...extractIpoList(active), ...extractIpoList(closed)].map(ipoChoice).filter((c): c is IpoChoice => c !== null);
}

/** Up to 100 open and 100 closed IPOs, requested together. */
export async function loadIpoChoices(): Promise<IpoChoice[]> {
  const [active, closed] = await Promise.all([api.ipo.fetchActive(100), api.ipo.fetchClosed(100)]);
  return ipoChoices(active, closed);
}
