// The cards above the results: the running check's progress, the registrar, the PANs to retry and the check
// of a PAN typed by hand.
import type { CSSProperties } from 'react';
import { MaskedValue } from '../../core/widgets';
import type { PanEntry, Registrar } from '../model';
import { isValidPan, panInput } from '../rules/results';
import { type Progress, progressPercent, progressText } from '../rules/view';

export function ProgressCard({ progress }: { progress: Progress }) {
  const percent = progressPercent(progress);
  return (
    <div className="allot-card allot-progress" role="status" aria-live="polite">
      <div className="allot-progress__head">
        <span>{progressText(progress)}</span>
        <strong>{percent}%</strong>
      </div>
      <div className="allot-progress__track" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={percent} aria-label="Allotment check progress">
        {/* The fill is scaled and the label moved, never resized: a check answers many times a second, and a
            width that glides would lay out and repaint the page on every frame while the queue runs. */}
        <div className="allot-progress__bar" style={{ '--allot-progress': String(percent / 100) } as CSSProperties} />
        {percent >= 12 ? (
          <div className="allot-progress__label" style={{ '--allot-progress-shift': `${String((percent - 100) / 2)}%` } as CSSProperties}>
            {percent}%
          </div>
        ) : null}
      </div>
    </div>
  );
}

/** Only http(s) addresses become links; anything else the registrar block might carry is not followed. */
function webAddress(value: string): string | undefined {
  try {
    const url = new URL(value);
    return url.protocol === 'https:' || url.protocol === 'http:' ? url.href : undefined;
  } catch {
    return undefined;
  }
}

export function RegistrarCard({ registrar }: { registrar: Registrar }) {
  const statusLink = webAddress(registrar.allotmentStatusLink);
  const website = webAddress(registrar.website);
  return (
    <section className="allot-card allot-registrar" aria-label="Registrar">
      <div className="allot-registrar__caption">Registrar</div>
      <div className="allot-registrar__name">
        {registrar.registrarName}
        {registrar.nseShortName ? <span className="allot-registrar__short"> ({registrar.nseShortName})</span> : null}
      </div>
      {statusLink ? (
        <a className="allot-button allot-button--primary" href={statusLink} target="_blank" rel="noopener noreferrer">
          Check Allotment Status ↗
        </a>
      ) : null}
      <div className="allot-registrar__contacts">
        {registrar.phone ? <span>📞 {registrar.phone}</span> : null}
        {registrar.email ? <span>✉️ {registrar.email}</span> : null}
        {website ? (
          <a href={website} target="_blank" rel="noopener noreferrer">
            {registrar.website}
          </a>
        ) : null}
      </div>
      {registrar.notes ? <p className="allot-registrar__notes">{registrar.notes}</p> : null}
      <p className="allot-registrar__notice">⚠️ Please confirm your allotment status with the Registrar officials.</p>
    </section>
  );
}

export function RetryCard({ failed, retrying, onRetry }: { failed: readonly PanEntry[]; retrying: ReadonlySet<string>; onRetry: (entry: PanEntry) => void }) {
  return (
    <section className="allot-card allot-retry" aria-label="Allotment Not Retrieved">
      <h3 className="allot-retry__title">⚠️ Allotment Not Retrieved ({failed.length})</h3>
      <p className="allot-retry__text">We could not fetch allotment status for these PAN(s). Tap Retry to check again.</p>
      <ul className="allot-retry__list">
        {failed.map((entry) => {
          const busy = retrying.has(entry.pan);
          return (
            <li key={entry.pan} className="allot-retry__row" data-testid="retry-row">
              <span className="allot-retry__who">
                {entry.nickname ? (
                  <>
                    {entry.nickname}
                    {entry.fullName ? (
                      <>
                        {' ('}
                        <MaskedValue value={entry.fullName} type="name" />
                        {')'}
                      </>
                    ) : null}
                  </>
                ) : (
                  <MaskedValue value={entry.fullName} type="name" />
                )}
                <MaskedValue value={entry.pan} type="pan" className="allot-retry__pan" />
              </span>
              <button type="button" className="allot-button" disabled={busy} onClick={() => onRetry(entry)}>
                {busy ? 'Checking...' : 'Retry'}
              </button>
            </li>
          );
        })}
      </ul>
    </section>
  );
}

export interface ManualCheckProps {
  value: string;
  error: string;
  busy: boolean;
  onChange: (value: string) => void;
  onCheck: () => void;
}

export function ManualCheck({ value, error, busy, onChange, onCheck }: ManualCheckProps) {
  const valid = isValidPan(value.trim());
  return (
    <section className="allot-card allot-manual" aria-label="Check Allotment for Another PAN">
      <h3 className="allot-manual__title">🔍 Check Allotment for Another PAN</h3>
      <p className="allot-manual__text">Check the allotment status for a PAN that is not linked to your account.</p>
      <form
        className="allot-manual__form"
        onSubmit={(event) => {
          event.preventDefault();
          if (valid && !busy) onCheck();
        }}
      >
        <input
          className={`allot-input${error ? ' allot-input--error' : ''}`}
          value={value}
          maxLength={10}
          placeholder="Enter PAN (e.g., ABCDE1234F)"
          aria-label="PAN to check"
          aria-invalid={error ? true : undefined}
          autoComplete="off"
          spellCheck={false}
          disabled={busy}
          onChange={(event) => onChange(panInput(event.target.value))}
        />
        <button type="submit" className="allot-button allot-button--primary" disabled={!valid || busy}>
          {busy ? 'Checking...' : 'Check Allotment'}
        </button>
      </form>
      {error ? (
        <p className="allot-field-error" role="alert">
          {error}
        </p>
      ) : null}
    </section>
  );
}
