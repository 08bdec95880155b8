// The page's longer actions: bulk delete with its progress and result dialogs, and the export of the selection.
import { api, errorMessage, logger } from '../../core/api';
import { confidentialMode, openDialog, showDialog, showToast } from '../../core/widgets';
import { downloadBlob } from '../download';
import { exportColumns, exportFileName, exportRow } from '../export/rows';
import { type AccountView, accountLabel } from '../model';
import { accountsWord, bulkDeleteOutcome } from '../rules/list';

const log = logger('Accounts');

const plural = (n: number): string => (n === 1 ? '' : 's');

/** What the progress and result dialogs call an account: nickname, else the (masked) name, else its position. */
export function deletionLabel(id: string, position: number, loaded: readonly AccountView[]): string {
  const account = loaded.find((a) => a.id === id);
  return account ? accountLabel(account, (name) => confidentialMode.mask('name', name)) : `Account #${String(position + 1)}`;
}

/**
 * Deletes the selected accounts one after another and reports the outcome. Resolves once the user has seen the
 * result (or cancelled at the question); `true` when anything was attempted.
 */
export async function runBulkDelete(ids: readonly string[], loaded: readonly AccountView[], admin: boolean): Promise<boolean> {
  const n = ids.length;
  const question = await showDialog({
    kind: 'warning',
    title: 'Delete Accounts?',
    body: `Are you sure you want to delete the ${String(n)} selected account${plural(n)}? This action cannot be undone.`,
    confirmText: `Yes, Delete ${String(n)} Account${plural(n)}`,
    cancelText: 'Cancel',
    confirmVariant: 'danger',
  });
  if (!question.isConfirmed) return false;

  const progressBody = (done: number, label: string) => (
    <>
      <p>Please wait while we delete the accounts.</p>
      <p className="acc-progress">
        Progress: {done} / {n}
      </p>
      <p className="acc-progress__current">Deleting {label}...</p>
    </>
  );
  const progress = openDialog({ title: 'Deleting accounts...', loading: true, body: progressBody(0, deletionLabel(ids[0] ?? '', 0, loaded)) });
  try {
    const failed: string[] = [];
    for (let i = 0; i < n; i++) {
      const id = ids[i] ?? '';
      const label = deletionLabel(id, i, loaded);
      progress.update({ body: progressBody(i, label) });
      const owner = admin ? loaded.find((a) => a.id === id)?.userId : undefined;
      try {
        const answer = await api.accounts.delete(id, 'Bulk deleted by user', owner);
        if (!answer.success) failed.push(label);
      } catch (error) {
        log.warn('Bulk delete failed for one account', error);
        failed.push(label);
      }
    }
    progress.close();
    const outcome = bulkDeleteOutcome(n, failed);
    await showDialog({
      kind: outcome.kind === 'all' ? 'success' : outcome.kind === 'none' ? 'error' : 'warning',
      title: outcome.title,
      body: (
        <>
          {outcome.lines.map((line) => (
            <p key={line}>{line}</p>
          ))}
          {outcome.kind !== 'all' ? (
            <div className="acc-failed-box">
              <strong>Failed accounts:</strong> {outcome.failed.join(', ')}
            </div>
          ) : null}
        </>
      ),
    });
  } catch (error) {
    progress.close();
    await showDialog({ kind: 'error', title: 'Error', body: errorMessage(error, 'Something went wrong during bulk deletion.') });
  }
  return true;
}

/** Writes the selected loaded accounts, in list order, to a workbook download. `true` when a file was written. */
export async function exportSelected(selected: ReadonlySet<string>, loaded: readonly AccountView[]): Promise<boolean> {
  if (selected.size === 0) {
    showToast({ kind: 'error', message: 'Please select at least one account to export', exclusive: true });
    return false;
  }
  const accounts = loaded.filter((a) => selected.has(a.id));
  if (accounts.length === 0) {
    showToast({ kind: 'error', message: 'No accounts to export', exclusive: true });
    return false;
  }
  try {
    const masking = { mask: confidentialMode.mask, maskAccounts: confidentialMode.isMasked('demat') };
    const { workbookBlob } = await import('../export/workbook');
    const blob = await workbookBlob({
      sheet: 'Accounts',
      headings: exportColumns.map((c) => c.heading),
      widths: exportColumns.map((c) => c.width),
      rows: accounts.map((a) => exportRow(a, masking)),
    });
    downloadBlob(blob, exportFileName());
    showToast({ kind: 'success', message: `Successfully Exported ${accountsWord(accounts.length, 'Account')}`, exclusive: true });
    return true;
  } catch (error) {
    log.error('Error exporting accounts:', error);
    showToast({ kind: 'error', message: 'Error while exporting', exclusive: true });
    return false;
  }
}
