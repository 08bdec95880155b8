import type { IpoRecord } from './values';

const isRecordList = (v: unknown): v is unknown[] => Array.isArray(v);

/**
 * The IPO list inside a service answer: the answer itself when it is a list, else `ipos`, else
 * `data.ipos`, else `data` when it is a list; anything else is an empty list. Entries that are not
 * objects are dropped so that no reader trips over them.
 */
export function extractIpoList(response: unknown): IpoRecord[] {
  let list: unknown[] = [];
  if (isRecordList(response)) list = response;
  else if (response && typeof response === 'object') {
    const r = response as Record<string, unknown>;
    const data = r.data as Record<string, unknown> | unknown[] | null | undefined;
    if (isRecordList(r.ipos)) list = r.ipos;
    else if (data && !Array.isArray(data) && typeof data === 'object' && isRecordList(data.ipos)) list = data.ipos;
    else if (isRecordList(data)) list = data;
  }
  return list.filter((x): x is IpoRecord => !!x && typeof x === 'object' && !Array.isArray(x));
}
