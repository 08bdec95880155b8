import { useState } from 'react';
import { showToast } from '../../core/widgets';
import type { IpoRecord } from '../records';
import { downloadCalendarFile } from './icsFile';

/** Saves the IPO's dates as a calendar file (.ics) the user opens in any calendar program. */
export function AddToCalendar({ record, label, className }: { record: IpoRecord; label?: string; className?: string }) {
  const [busy, setBusy] = useState(false);
  const add = () => {
    setBusy(true);
    downloadCalendarFile(record)
      .catch((e: unknown) =>
        showToast({ kind: 'error', message: e instanceof Error ? e.message : 'The calendar file could not be written.' }),
      )
      .finally(() => setBusy(false));
  };
  return (
    <button
      type="button"
      className={className ?? 'ipoc-add'}
      onClick={add}
      disabled={busy}
      aria-label={label}
      title="Save the IPO's dates as a calendar file (.ics)"
    >
      <span aria-hidden="true">📅</span> Add to calendar
    </button>
  );
}
