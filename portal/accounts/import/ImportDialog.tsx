// "Bulk Import Accounts": a CSV or XLSX file read in the web view, sorted into valid, duplicate and invalid rows,
// and the valid rows sent to the service. The dialog and its spreadsheet libraries load only when opened.
import { type DragEvent, useId, useRef, useState } from 'react';
import { api, errorMessage, logger } from '../../core/api';
import { Button, CloseIcon, Loader, Modal, showToast } from '../../core/widgets';
import { downloadBlob } from '../download';
import { markImportStart, measureImportClassified } from '../list/perf';
import type { AccountView } from '../model';
import { sampleFileName } from '../sample';
import { type ImportCounts, bulkBodies, bulkItems, importToast, sumCounts } from './bulk';
import { type Classified, classifyRows } from './classify';
import { ImportFileError, fileTexts } from './errors';
import { readImportFile } from './read';
import { errorReportCsv, errorReportFileName } from './report';

const log = logger('');

export interface ImportDialogProps {
  /** The accounts loaded on the page (used when the owner's full list cannot be read). */
  loaded: readonly AccountView[];
  admin: boolean;
  /** Whose accounts the import creates; null: an administrator's "All Users". */
  owner: string | null;
  ownerLabel: string;
  onClose: () => void;
  onImported: () => void;
}

interface Owned {
  keys: { type: string; dpId: string; clientId: string }[];
}

/** The owner's accounts as the duplicate check needs them; the page's list when unreadable. */
async function ownerAccounts(owner: string | null, loaded: readonly AccountView[]): Promise<Owned> {
  let accounts: readonly AccountView[] = loaded;
  if (owner !== null) {
    try {
      accounts = (await api.accounts.getAll(1, 2000, owner)).accounts;
    } catch (error) {
      log.error('Error fetching existing accounts for duplicate validation:', error);
    }
  }
  return {
    keys: accounts.map((a) => ({ type: a.accountType, dpId: a.dpId, clientId: a.clientId })),
  };
}

export default function ImportDialog({ loaded, admin, owner, ownerLabel, onClose, onImported }: ImportDialogProps) {
  const titleId = useId();
  const input = useRef<HTMLInputElement>(null);
  const [reading, setReading] = useState(false);
  const [sending, setSending] = useState(false);
  const [dragging, setDragging] = useState(false);
  const [result, setResult] = useState<{ classified: Classified; owned: Owned } | null>(null);
  const allUsers = admin && owner === null;

  const read = async (file: File | undefined) => {
    if (!file) return;
    setReading(true);
    markImportStart();
    try {
      const [table, owned] = await Promise.all([readImportFile(file), ownerAccounts(owner, loaded)]);
      const classified = classifyRows(table, owned.keys);
      measureImportClassified();
      setResult({ classified, owned });
    } catch (error) {
      if (error instanceof ImportFileError) showToast({ kind: 'error', message: error.message, exclusive: true });
      else {
        log.error('Error parsing file:', error);
        showToast({ kind: 'error', message: fileTexts.parse, exclusive: true });
      }
    } finally {
      setReading(false);
      if (input.current) input.current.value = '';
    }
  };

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setDragging(false);
    void read(event.dataTransfer.files[0]);
  };

  const valid = result?.classified.valid ?? [];

  const runImport = async () => {
    if (!result || valid.length === 0) {
      showToast({ kind: 'error', message: 'No valid accounts to import', exclusive: true });
      return;
    }
    if (allUsers) {
      showToast({ kind: 'error', message: 'Please select a specific user (not "All Users") before importing', exclusive: true });
      return;
    }
    setSending(true);
    const results: Parameters<typeof sumCounts>[0][number][] = [];
    try {
      const bodies = bulkBodies(bulkItems(valid), admin && owner ? owner : undefined);
      for (const body of bodies) {
        const answer = await api.accounts.bulkCreate(body);
        if (!answer.success) throw new Error(answer.message || 'Bulk import API failed');
        results.push(answer);
      }
      const counts: ImportCounts = sumCounts(results);
      const toast = importToast(counts);
      showToast({ kind: toast.kind, message: toast.text, exclusive: true });
      onImported();
      onClose();
    } catch (error) {
      const sent = sumCounts(results);
      const earlier = sent.created ? ` (${String(sent.created)} accounts were imported before the failure)` : '';
      showToast({ kind: 'error', message: `${errorMessage(error, 'Error importing accounts')}${earlier}`, exclusive: true });
      if (sent.created) onImported();
    } finally {
      setSending(false);
    }
  };

  const downloadReport = () => {
    if (!result) return;
    downloadBlob(new Blob([errorReportCsv(result.classified.invalid)], { type: 'text/csv' }), errorReportFileName);
  };

  const busy = reading || sending;
  return (
    <Modal labelledBy={titleId} width={760} onDismiss={sending ? undefined : onClose} className="acc-modal acc-import">
      <div className="acc-modal__head">
        <h2 id={titleId} className="acc-modal__title">
          Bulk Import Accounts
        </h2>
        <button type="button" className="acc-modal__close" aria-label="Close modal" onClick={onClose} disabled={sending}>
          <CloseIcon size={18} />
        </button>
      </div>

      {admin ? (
        allUsers ? (
          <p className="acc-import__banner acc-import__banner--error" role="alert">
            No specific user selected (&quot;All Users&quot; filter is active). Please pick a user via &quot;Filter by User&quot; before importing.
          </p>
        ) : (
          <p className="acc-import__banner">
            Importing accounts for: <strong>{ownerLabel}</strong>
          </p>
        )
      ) : null}

      {!result ? (
        <>
          <div
            className={`acc-drop${dragging ? ' acc-drop--over' : ''}`}
            onDragOver={(event) => {
              event.preventDefault();
              setDragging(true);
            }}
            onDragLeave={() => setDragging(false)}
            onDrop={onDrop}
          >
            {reading ? <Loader size={32} /> : null}
            <p className="acc-drop__title">Upload CSV or XLSX file</p>
            <p className="acc-drop__hint">Drag and drop your file here, or click to browse</p>
            <Button variant="secondary" size="medium" disabled={reading} onClick={() => input.current?.click()}>
              Browse Files
            </Button>
            <input
              ref={input}
              type="file"
              accept=".csv,.xlsx"
              hidden
              data-testid="import-file"
              onChange={(event) => void read(event.target.files?.[0])}
            />
          </div>
          <div className="acc-import__help">
            <div className="acc-import__help-head">
              <strong>Required Columns (accepts various formats):</strong>
              <a href={`/${sampleFileName}`} download={sampleFileName}>
                Download Sample File
              </a>
            </div>
            <ul>
              <li>Name / User Name / Full Name / Applicant Name</li>
              <li>Type / Account Type / Depository Type (CDSL or NSDL)</li>
              <li>PAN / PAN Number / PAN No</li>
              <li>DP / DP ID / DP IP (Required for NSDL only)</li>
              <li>UPI / UPI ID</li>
              <li>Client ID / Client</li>
            </ul>
            <p className="acc-import__note">Note: DP ID is only required for NSDL accounts. CDSL accounts can be imported without DP ID.</p>
          </div>
        </>
      ) : (
        <Summary classified={result.classified} onDownloadReport={downloadReport} />
      )}

      <div className="acc-modal__actions">
        <Button variant="secondary" size="medium" onClick={onClose} disabled={sending}>
          Cancel
        </Button>
        {result ? (
          <Button size="medium" disabled={busy || valid.length === 0} onClick={() => void runImport()}>
            {sending ? 'Importing...' : `Import ${String(valid.length)} Accounts`}
          </Button>
        ) : null}
      </div>
    </Modal>
  );
}

function Summary({ classified, onDownloadReport }: { classified: Classified; onDownloadReport: () => void }) {
  const { total, valid, invalid, duplicates } = classified;
  return (
    <div className="acc-import__summary">
      <dl className="acc-import__counts">
        <div>
          <dt>Total Rows:</dt>
          <dd>{total}</dd>
        </div>
        <div>
          <dt>Valid Rows:</dt>
          <dd>{valid.length}</dd>
        </div>
        <div>
          <dt>Duplicates:</dt>
          <dd>{duplicates.length}</dd>
        </div>
        <div>
          <dt>Errors:</dt>
          <dd>{invalid.length}</dd>
        </div>
      </dl>
      {valid.length ? (
        <section>
          <h3>Preview (First 10 Valid Rows):</h3>
          <div className="acc-table-wrap">
            <table className="acc-table acc-table--compact">
              <thead>
                <tr>
                  <th>User Name</th>
                  <th>Type</th>
                  <th>PAN</th>
                  <th>DP ID</th>
                  <th>UPI</th>
                  <th>Client ID</th>
                  <th>Status</th>
                </tr>
              </thead>
              <tbody>
                {valid.slice(0, 10).map((r) => (
                  <tr key={r.rowNumber}>
                    <td>{r.userName}</td>
                    <td>{r.type}</td>
                    <td>{r.pan}</td>
                    <td>{r.dp || '—'}</td>
                    <td>{r.upi}</td>
                    <td>{r.clientId}</td>
                    <td className="acc-valid">✓ Valid</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </section>
      ) : null}
      {invalid.length ? (
        <section className="acc-import__errors">
          <div className="acc-import__errors-head">
            <h3>Errors Found:</h3>
            <Button variant="secondary" size="small" onClick={onDownloadReport}>
              Download Error Report
            </Button>
          </div>
          <ul>
            {invalid.slice(0, 5).map((r) => (
              <li key={r.rowNumber}>
                Row {r.rowNumber}: {r.reason}
              </li>
            ))}
          </ul>
          {invalid.length > 5 ? <p>... and {invalid.length - 5} more errors</p> : null}
        </section>
      ) : null}
    </div>
  );
}
