import { useEffect, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import './api';
import { toText } from './fields';
import type { DetailModel } from './model';

type Toast = { kind: 'success' | 'error'; text: string };

const TOAST_MS = 4000;

/** Identity for the service: `ipoId`, else `id`, else `symbol`. */
export function deleteIdentity(record: Record<string, unknown>): string | undefined {
  for (const key of ['ipoId', 'id', 'symbol']) {
    const text = toText(record[key]).trim();
    if (text !== '') return text;
  }
  return undefined;
}

/** The administrators' "Delete IPO" button, its confirm dialog and the outcome toast. */
export function DeleteIpo({ model, onDeleted }: { model: DetailModel; onDeleted: () => void }) {
  const [confirming, setConfirming] = useState(false);
  const [working, setWorking] = useState(false);
  const [toast, setToast] = useState<Toast | undefined>();

  useEffect(() => {
    if (!toast) return undefined;
    const timer = window.setTimeout(() => setToast(undefined), TOAST_MS);
    return () => window.clearTimeout(timer);
  }, [toast]);

  const confirm = async () => {
    const id = deleteIdentity(model.originalData);
    if (id === undefined) {
      setToast({ kind: 'error', text: 'Cannot delete: IPO ID not available.' });
      setConfirming(false);
      return;
    }
    setWorking(true);
    try {
      await api.ipo.delete(id);
      setToast({ kind: 'success', text: 'IPO deleted successfully.' });
      setConfirming(false);
      onDeleted();
    } catch (error) {
      setToast({ kind: 'error', text: errorMessage(error, 'Failed to delete IPO') });
    } finally {
      setWorking(false);
    }
  };

  return (
    <>
      <button type="button" className="detail-delete" onClick={() => setConfirming(true)}>
        Delete IPO
      </button>
      {confirming && (
        <div className="detail-dialog-overlay">
          <div className="detail-dialog" role="dialog" aria-modal="true" aria-labelledby="delete-ipo-title">
            <h2 id="delete-ipo-title" className="detail-dialog-title">
              Delete IPO?
            </h2>
            <p className="detail-dialog-message">
              Are you sure you want to delete <strong>&quot;{model.name}&quot;</strong>? This action cannot be undone.
            </p>
            <div className="detail-dialog-actions">
              <button type="button" className="detail-dialog-cancel" disabled={working} onClick={() => setConfirming(false)}>
                Cancel
              </button>
              <button type="button" className="detail-dialog-confirm" disabled={working} onClick={() => void confirm()}>
                {working ? 'Deleting…' : 'Delete'}
              </button>
            </div>
          </div>
        </div>
      )}
      {toast && (
        <div className={`detail-toast detail-toast-${toast.kind}`} role={toast.kind === 'error' ? 'alert' : 'status'}>
          <span aria-hidden="true">{toast.kind === 'success' ? '✓' : '⚠'}</span> {toast.text}
        </div>
      )}
    </>
  );
}
