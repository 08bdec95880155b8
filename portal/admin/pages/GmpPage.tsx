// `gmp`: set an IPO's grey market premium (and, once closed, its listing price), or pull quotes from the
// service's market feeds.
import { type FormEvent, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import type { PageProps } from '../../core/frame';
import { Button, Dialog, TextField } from '../../core/widgets';
import { AdminPage } from '../components/AdminPage';
import { SyncIcon } from '../components/icons';
import { IpoPicker, IpoTabs, Outcome } from '../components/IpoTabsPicker';
import { type SyncAllResult } from '../ipoAdmin/api';
import type { AdminIpo, AdminTab } from '../ipoAdmin/ipoTabs';
import { gmpSaveEnabled, gmpSavedMessage, planGmpSave } from '../ipoAdmin/marketForms';
import { useAdminIpos } from '../ipoAdmin/useAdminIpos';
import '../ipoAdmin/ipoAdmin.css';

type SyncAllState = { step: 'idle' } | { step: 'confirm' } | { step: 'running' } | { step: 'done'; result: SyncAllResult } | { step: 'failed'; message: string };

export default function GmpPage({ onBack }: PageProps) {
  const ipos = useAdminIpos();
  const [syncAll, setSyncAll] = useState<SyncAllState>({ step: 'idle' });

  const runSyncAll = async () => {
    setSyncAll({ step: 'running' });
    try {
      const result = await api.gmp.syncAll();
      setSyncAll({ step: 'done', result });
      ipos.reload();
    } catch (failure) {
      setSyncAll({ step: 'failed', message: errorMessage(failure, 'Could not sync GMP right now. Please try again shortly.') });
    }
  };
  const running = syncAll.step === 'running';
  const close = () => setSyncAll({ step: 'idle' });

  return (
    <AdminPage
      heading="GMP Update"
      onBack={onBack}
      actions={
        <Button
          size="medium"
          variant="secondary"
          title="Sync GMP for all Ongoing and Upcoming IPOs from scraper feeds"
          disabled={running}
          onClick={() => {
            if (!running) setSyncAll({ step: 'confirm' });
          }}
        >
          <SyncIcon spinning={running} />
          {running ? 'Syncing All...' : 'Sync All GMP'}
        </Button>
      }
    >
      <GmpForm ipos={ipos} />
      <Dialog
        open={syncAll.step === 'confirm'}
        kind="question"
        title="Sync All GMP?"
        body={
          <p>
            This pulls the latest GMP for every <strong>Ongoing</strong> and <strong>Upcoming</strong> IPO from scraper feeds and
            overwrites the current values.
          </p>
        }
        confirmText="Yes, Sync All"
        cancelText="Cancel"
        onConfirm={() => void runSyncAll()}
        onClose={close}
      />
      <Dialog
        open={syncAll.step === 'done'}
        kind="success"
        title="GMP Sync Complete"
        body={
          syncAll.step === 'done' ? (
            <ul className="v-ipo-admin__sync">
              <li>IPOs checked: {syncAll.result.totalIposChecked}</li>
              <li className="v-ipo-admin__sync--updated">Updated: {syncAll.result.totalUpdated}</li>
              <li className="v-ipo-admin__sync--skipped">Skipped (no feed match): {syncAll.result.totalSkipped}</li>
            </ul>
          ) : null
        }
        onConfirm={close}
        onClose={close}
      />
      <Dialog
        open={syncAll.step === 'failed'}
        kind="error"
        title="Sync Failed"
        body={syncAll.step === 'failed' ? <p>{syncAll.message}</p> : null}
        onConfirm={close}
        onClose={close}
      />
    </AdminPage>
  );
}

function GmpForm({ ipos }: { ipos: ReturnType<typeof useAdminIpos> }) {
  const [tab, setTab] = useState<AdminTab>('OPEN');
  const [search, setSearch] = useState('');
  const [chosen, setChosen] = useState<AdminIpo | null>(null);
  const [gmp, setGmp] = useState('');
  const [listingPrice, setListingPrice] = useState('');
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');
  const [saving, setSaving] = useState(false);
  const [syncing, setSyncing] = useState(false);

  const clearMessages = () => {
    setError('');
    setSuccess('');
  };
  const clearForm = () => {
    setChosen(null);
    setGmp('');
    setListingPrice('');
    setSearch('');
  };
  const changeTab = (next: AdminTab) => {
    setTab(next);
    clearForm();
    clearMessages();
  };
  const closed = tab === 'CLOSED';
  const input = { tab, chosen: chosen !== null, gmp, listingPrice };

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (saving) return;
    const checked = planGmpSave(input);
    if ('error' in checked) {
      setError(checked.error);
      setSuccess('');
      return;
    }
    if (!chosen) return;
    setSaving(true);
    clearMessages();
    try {
      if (checked.plan.gmp !== undefined) await api.gmp.updateGmp(chosen.key, checked.plan.gmp);
      if (checked.plan.listingPrice !== undefined) await api.gmp.updateListingPrice(chosen.key, checked.plan.listingPrice);
      clearForm();
      setSuccess(gmpSavedMessage(checked.plan));
      ipos.reload();
    } catch (failure) {
      setError(errorMessage(failure, 'Failed to save GMP price'));
    } finally {
      setSaving(false);
    }
  };

  const syncOne = async () => {
    if (!chosen || syncing) return;
    setSyncing(true);
    clearMessages();
    try {
      const result = await api.gmp.syncOne(chosen.key);
      if (result.updated) {
        if (result.newGmp !== undefined) setGmp(String(result.newGmp));
        setSuccess(result.message || 'GMP synced from market.');
      } else {
        setError(result.message || 'No matching GMP record found for this IPO.');
      }
    } catch (failure) {
      setError(errorMessage(failure, 'Failed to sync GMP for this IPO.'));
    } finally {
      setSyncing(false);
    }
  };

  return (
    <div className="v-ipo-admin">
      <IpoTabs tab={tab} ipos={ipos} onTab={changeTab} />
      <form className="v-admin-card v-ipo-admin__form" onSubmit={(event) => void save(event)} noValidate aria-label="GMP">
        <IpoPicker
          entries={ipos.entriesOf(tab)}
          chosen={chosen}
          onChoose={(entry) => {
            setChosen(entry);
            clearMessages();
          }}
          search={search}
          onSearch={setSearch}
          emptyText="No IPOs in this category."
          disabled={ipos.loading}
        />
        <div className="v-ipo-admin__gmp-row">
          <TextField
            label="GMP Price"
            required={!closed}
            type="number"
            step="any"
            placeholder="Enter GMP Price (e.g. 10 or -10)"
            value={gmp}
            onChange={(event) => {
              setGmp(event.target.value);
              clearMessages();
            }}
          />
          {chosen && (
            <Button
              size="small"
              variant="secondary"
              title="Fetch the latest GMP for this IPO from scraper feeds"
              disabled={syncing}
              onClick={() => void syncOne()}
            >
              <SyncIcon spinning={syncing} />
              {syncing ? 'Syncing...' : 'Sync from Market'}
            </Button>
          )}
        </div>
        <p className="v-ipo-admin__helper">Negative values are allowed and will show in red on IPO cards.</p>
        {closed && (
          <TextField
            label="Listing Price"
            type="number"
            min={0}
            step="any"
            placeholder="Enter Listing Price"
            value={listingPrice}
            onChange={(event) => {
              setListingPrice(event.target.value);
              clearMessages();
            }}
          />
        )}
        <Outcome error={error} success={success} />
        <div className="v-ipo-admin__actions">
          <Button type="submit" size="medium" disabled={saving || !gmpSaveEnabled(input)}>
            {saving ? 'Saving...' : 'Save'}
          </Button>
        </div>
      </form>
    </div>
  );
}
