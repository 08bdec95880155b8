// The form-print page: pick an IPO and a document kind, make forms for accounts, edit a form, download one
// PDF per form or a ZIP of every form of the IPO and kind. Forms live in the page's memory only: they hold
// PAN and bank details, and are quick to make again.
import { useEffect, useMemo, useState } from 'react';
import { downloadBlob } from '../../accounts';
import { logger } from '../../core/api';
import { noFormPrintPicture } from '../../ipo';
import { Button, showToast } from '../../core/widgets';
import { measureBundleReady, markBundleStart } from '../perf';
import { bundleFileName, makeRow, mergeRows, rowsFor, type FormRow } from '../rules/forms';
import { branchesOf, useFormSources } from '../sources';
import { ChoiceDropdown } from './ChoiceDropdown';
import { FormEditor, ipoOptions, kindOptions, type FormRequest } from './FormEditor';
import { DownloadIcon, FormsTable } from './FormsTable';
import '../forms.css';

const log = logger('FormPrint');

type Screen = { name: 'main' } | { name: 'create' } | { name: 'edit'; row: FormRow };

let documents: Promise<typeof import('../document')> | undefined;
/** The PDF and ZIP writers, fetched once, the first time this page has something to print. */
const loadDocuments = () => (documents ??= import('../document'));

export function FormPrintView() {
  const sources = useFormSources();
  const [screen, setScreen] = useState<Screen>({ name: 'main' });
  const [ipoKey, setIpoKey] = useState('');
  const [kind, setKind] = useState('');
  const [rows, setRows] = useState<FormRow[]>([]);
  const [busy, setBusy] = useState('');

  const shownRows = useMemo(() => (ipoKey && kind ? rowsFor(rows, ipoKey, kind) : []), [rows, ipoKey, kind]);
  const hasRows = rows.length > 0;
  useEffect(() => {
    if (hasRows) void loadDocuments().catch(() => undefined);
  }, [hasRows]);

  // An IPO of an existing form stays choosable even after it leaves the open list (its bidding closed).
  const ipoList = useMemo(() => {
    const list = [...sources.ipos];
    for (const row of rows) if (!list.some((i) => i.key === row.ipo.key)) list.push(row.ipo);
    return list;
  }, [sources.ipos, rows]);

  const create = async (request: FormRequest) => {
    const branches = await branchesOf(request.accounts.map((a) => a.bankIFSC.trim().toUpperCase()));
    const now = Date.now();
    const added = request.accounts.map((account) =>
      makeRow(request.ipo, request.kind, account, { lots: request.lots, cutOff: request.cutOff }, branches.get(account.bankIFSC.trim().toUpperCase()) ?? '', now),
    );
    setRows((current) => mergeRows(current, added));
    setIpoKey(request.ipo.key);
    setKind(request.kind);
    setScreen({ name: 'main' });
  };

  const save = (original: FormRow) => async (request: FormRequest) => {
    setRows((current) => current.map((r) => (r.id === original.id ? { ...r, lots: request.lots, cutOff: request.cutOff } : r)));
    setScreen({ name: 'main' });
  };

  const downloadRow = async (row: FormRow) => {
    setBusy(row.id);
    try {
      const { formFile } = await loadDocuments();
      const file = await formFile(row);
      downloadBlob(file.blob, file.name);
    } catch (error) {
      log.error('Form PDF failed', error);
      showToast({ kind: 'error', message: 'The form could not be made. Please try again.' });
    } finally {
      setBusy('');
    }
  };

  const downloadAll = async () => {
    const ipo = ipoList.find((i) => i.key === ipoKey);
    if (!ipo || shownRows.length === 0) return;
    setBusy('bulk');
    markBundleStart();
    try {
      const { formsBundle } = await loadDocuments();
      const zip = await formsBundle(shownRows);
      measureBundleReady();
      downloadBlob(zip, bundleFileName(ipo, kind));
    } catch (error) {
      log.error('Forms bundle failed', error);
      showToast({ kind: 'error', message: 'The forms could not be made. Please try again.' });
    } finally {
      setBusy('');
    }
  };

  if (screen.name !== 'main' && !sources.loading && !sources.error) {
    return (
      <div className="fp-page">
        <FormEditor
          key={screen.name === 'edit' ? screen.row.id : 'create'}
          ipos={sources.ipos}
          accounts={sources.accounts}
          rows={rows}
          ipoKey={ipoKey}
          kind={kind}
          editing={screen.name === 'edit' ? screen.row : undefined}
          onBack={() => setScreen({ name: 'main' })}
          onSubmit={screen.name === 'edit' ? save(screen.row) : create}
        />
      </div>
    );
  }

  const bothChosen = ipoKey !== '' && kind !== '';
  const openCreate = () => setScreen({ name: 'create' });

  return (
    <div className="fp-page">
      <header className="fp-header">
        <h1>IPO Form Print</h1>
        {bothChosen && shownRows.length > 0 ? (
          <Button size="medium" onClick={openCreate}>
            Create IPO Form
          </Button>
        ) : null}
      </header>

      {sources.loading ? (
        <div className="fp-loading" role="status">
          <span className="fp-spinner" aria-hidden="true" />
          Loading forms...
        </div>
      ) : sources.error ? (
        <div className="fp-nothing" role="alert">
          <p>{sources.error}</p>
          <Button size="medium" variant="secondary" onClick={sources.reload}>
            Try again
          </Button>
        </div>
      ) : (
        <>
          <div className="fp-filters">
            <ChoiceDropdown
              label="Select IPO"
              placeholder="IPO Name"
              options={ipoOptions(ipoList)}
              value={ipoKey}
              onChange={setIpoKey}
              emptyText="No IPO is open for bidding right now."
            />
            <ChoiceDropdown label="Select Category" placeholder="Select Category" options={kindOptions} value={kind} onChange={setKind} />
            <Button size="medium" variant="secondary" icon={DownloadIcon} disabled={!bothChosen || shownRows.length === 0 || busy !== ''} onClick={() => void downloadAll()}>
              {busy === 'bulk' ? 'Preparing…' : 'Bulk Download'}
            </Button>
          </div>

          {bothChosen && shownRows.length > 0 ? (
            <FormsTable rows={shownRows} busyId={busy} onEdit={(row) => setScreen({ name: 'edit', row })} onDownload={(row) => void downloadRow(row)} />
          ) : (
            <div className="fp-empty">
              <img src={noFormPrintPicture} alt="" width={180} height={140} />
              <p className="fp-empty__title">You don't have any Form to Download</p>
              <p>Looks like there are no forms available for download at the moment Please Create First New Form</p>
              <Button size="medium" onClick={openCreate}>
                Create IPO Form
              </Button>
            </div>
          )}
        </>
      )}
    </div>
  );
}
