import { useState } from 'react';
import { api, errorMessage } from '../../core/api';
import { ConfirmDialog, showToast } from '../../core/widgets';
import { ipoIdentity } from '../records';
import './api';
import type { DetailModel } from './model';

const TOAST_MS = 4000;

function toast(kind: 'success' | 'error', text: string): void {
  showToast({ kind, message: text, durationMs: TOAST_MS });
}

/** The administrators' "Delete IPO" button and its confirm dialog; the outcome shows as a toast. */
export function DeleteIpo({ model, onDeleted }: { model: DetailModel; onDeleted: () => void }) {
  const [confirming, setConfirming] = useState(false);
  const [working, setWorking] = useState(false);

  const confirm = async () => {
    // The service knows an IPO by `ipoId`, else `id`, else `symbol`.
    const id = ipoIdentity(model.record);
    if (id === undefined) {
      toast('error', 'Cannot delete: IPO ID not available.');
      setConfirming(false);
      return;
    }
    setWorking(true);
    try {
      await api.ipo.delete(id);
      toast('success', 'IPO deleted successfully.');
      setConfirming(false);
      onDeleted();
    } catch (error) {
      toast('error', errorMessage(error, 'Failed to delete IPO'));
    } finally {
      setWorking(false);
    }
  };

  return (
    <>
      <button type="button" className="detail-delete" onClick={() => setConfirming(true)}>
        Delete IPO
      </button>
      <ConfirmDialog
        open={confirming}
        title="Delete IPO?"
        message={
          <>
            Are you sure you want to delete <strong>&quot;{model.name}&quot;</strong>? This action cannot be undone.
          </>
        }
        confirmText={working ? 'Deleting…' : 'Delete'}
        cancelText="Cancel"
        confirmDisabled={working}
        cancelDisabled={working}
        onConfirm={() => void confirm()}
        onCancel={() => setConfirming(false)}
      />
    </>
  );
}
