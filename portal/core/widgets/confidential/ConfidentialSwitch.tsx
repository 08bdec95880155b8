import { useEffect, useId, useRef, useState } from 'react';
import { ChevronDownIcon, ShieldIcon } from '../icons';
import type { MaskField } from './masking';
import { useConfidentialMode } from './store';
import './confidential.css';

const fieldLabels: [MaskField, string][] = [
  ['name', 'Applicant Name'],
  ['pan', 'PAN'],
  ['demat', 'Demat / Client ID'],
  ['upi', 'UPI ID'],
];

export const confidentialNotes = {
  on: 'Confidential Mode enabled — PAN, UPI, Demat and Name are now masked across the app, including exported files.',
  off: 'Confidential Mode disabled — sensitive information is visible again.',
} as const;

const noteMs = 4000;
const autoHideChoices = [5, 10, 15];

/** The sidebar's confidential mode row: settings button, on/off switch, its note and the settings panel. */
export function ConfidentialSwitch() {
  const mode = useConfidentialMode();
  const [panelOpen, setPanelOpen] = useState(false);
  const [note, setNote] = useState<string | null>(null);
  const noteTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const panelId = useId();

  useEffect(() => () => clearTimeout(noteTimer.current), []);

  const flip = () => {
    const next = !mode.enabled;
    mode.setEnabled(next);
    setNote(next ? confidentialNotes.on : confidentialNotes.off);
    clearTimeout(noteTimer.current);
    noteTimer.current = setTimeout(() => setNote(null), noteMs);
  };

  return (
    <div className="v-confidential">
      <div className="v-confidential__row">
        <button
          type="button"
          className="v-confidential__settings"
          aria-label="Confidential Mode settings"
          aria-expanded={panelOpen}
          aria-controls={panelId}
          onClick={() => setPanelOpen((open) => !open)}
        >
          <ShieldIcon size={18} />
          <span>Confidential</span>
          <ChevronDownIcon size={14} className={`v-confidential__chevron${panelOpen ? ' v-confidential__chevron--open' : ''}`} />
        </button>
        <button
          type="button"
          role="switch"
          className="v-toggle"
          aria-checked={mode.enabled}
          aria-label={mode.enabled ? 'Turn Confidential Mode off' : 'Turn Confidential Mode on'}
          data-tour="confidential-toggle"
          onClick={flip}
        />
      </div>
      {note ? (
        <p className="v-confidential__note" role="status">
          {note}
        </p>
      ) : null}
      {panelOpen ? (
        <div className="v-confidential__panel" id={panelId}>
          <p className="v-confidential__heading">Mask these fields</p>
          {fieldLabels.map(([field, label]) => (
            <label key={field} className="v-confidential__check">
              <input type="checkbox" checked={mode.fields[field]} onChange={(e) => mode.setField(field, e.target.checked)} />
              {label}
            </label>
          ))}
          <hr className="v-confidential__divider" />
          <label className="v-confidential__check">
            <input type="checkbox" checked={mode.revealEnabled} onChange={(e) => mode.setRevealEnabled(e.target.checked)} />
            Show eye icon for temporary reveal
          </label>
          {mode.revealEnabled ? (
            <label className="v-confidential__check">
              Auto-hide after
              <select
                className="v-confidential__select"
                value={String(mode.autoHideSeconds)}
                onChange={(e) => mode.setAutoHideSeconds(Number(e.target.value))}
              >
                {(autoHideChoices.includes(mode.autoHideSeconds) ? autoHideChoices : [...autoHideChoices, mode.autoHideSeconds]).map((s) => (
                  <option key={s} value={String(s)}>
                    {s} seconds
                  </option>
                ))}
              </select>
            </label>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
