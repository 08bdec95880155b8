// `edit-ipo`: create, edit and delete IPO records.
import { type FormEvent, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import type { PageProps } from '../../core/frame';
import { Button, TextField } from '../../core/widgets';
import { noBidPicture } from '../../ipo';
import { AdminPage } from '../components/AdminPage';
import { IpoPicker, IpoTabs, Outcome } from '../components/IpoTabsPicker';
import '../ipoAdmin/api';
import {
  blankIpoForm,
  checkIpoForm,
  exchanges,
  fieldLabels,
  formFromRecord,
  type IpoForm,
  type IpoTextField,
  ipoWriteBody,
  issueTypes,
  subTypes,
} from '../ipoAdmin/ipoForm';
import type { AdminIpo, AdminTab } from '../ipoAdmin/ipoTabs';
import { useAdminIpos } from '../ipoAdmin/useAdminIpos';
import '../ipoAdmin/ipoAdmin.css';

export default function EditIpoPage({ onBack }: PageProps) {
  const [createTick, setCreateTick] = useState(0);
  return (
    <AdminPage
      heading="Edit IPO Details"
      onBack={onBack}
      actions={
        <Button size="medium" onClick={() => setCreateTick((t) => t + 1)}>
          Create new IPO
        </Button>
      }
    >
      <IpoEditor createTick={createTick} />
    </AdminPage>
  );
}

type Mode = { kind: 'none' } | { kind: 'create' } | { kind: 'edit'; entry: AdminIpo };

function IpoEditor({ createTick }: { createTick: number }) {
  const ipos = useAdminIpos();
  const [tab, setTab] = useState<AdminTab>('OPEN');
  const [search, setSearch] = useState('');
  const [mode, setMode] = useState<Mode>({ kind: 'none' });
  const [form, setForm] = useState<IpoForm>(blankIpoForm);
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');
  const [saving, setSaving] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [seenTick, setSeenTick] = useState(createTick);

  const startCreating = () => {
    setMode({ kind: 'create' });
    setForm(blankIpoForm);
    setConfirming(false);
  };
  if (createTick !== seenTick) {
    setSeenTick(createTick);
    startCreating();
    setError('');
    setSuccess('');
  }

  const changeTab = (next: AdminTab) => {
    setTab(next);
    setMode({ kind: 'none' });
    setSearch('');
    setForm(blankIpoForm);
    setError('');
    setSuccess('');
    setConfirming(false);
  };

  const choose = (entry: AdminIpo | null) => {
    setConfirming(false);
    if (!entry) {
      startCreating();
      return;
    }
    setMode({ kind: 'edit', entry });
    setForm(formFromRecord(entry.record));
  };

  const edit = <K extends keyof IpoForm>(field: K, value: IpoForm[K]) => {
    setForm((f) => ({ ...f, [field]: value }));
    setError('');
    setSuccess('');
  };

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (saving) return;
    const problem = checkIpoForm(form);
    if (problem) {
      setError(problem);
      setSuccess('');
      return;
    }
    setSaving(true);
    setError('');
    setSuccess('');
    try {
      if (mode.kind === 'edit') {
        await api.ipo.update(mode.entry.key, ipoWriteBody(form, true));
        setSuccess('IPO updated successfully.');
      } else {
        await api.ipo.create(ipoWriteBody(form, false));
        setSuccess('IPO created successfully.');
        setForm(blankIpoForm);
      }
      ipos.reload();
    } catch (failure) {
      setError(errorMessage(failure, 'Failed to save IPO'));
    } finally {
      setSaving(false);
    }
  };

  const remove = async () => {
    if (mode.kind !== 'edit' || deleting) return;
    setDeleting(true);
    setError('');
    setSuccess('');
    try {
      await api.ipo.delete(mode.entry.key);
      setSuccess('IPO deleted successfully.');
      setMode({ kind: 'none' });
      setForm(blankIpoForm);
      setConfirming(false);
      ipos.reload();
    } catch (failure) {
      setError(errorMessage(failure, 'Failed to delete IPO'));
    } finally {
      setDeleting(false);
    }
  };

  const text = (field: IpoTextField, placeholder: string, required = false, type = 'text') => (
    <TextField
      label={fieldLabels[field]}
      required={required}
      placeholder={placeholder}
      type={type}
      value={form[field]}
      onChange={(event) => edit(field, event.target.value)}
    />
  );
  const choice = (field: IpoTextField, options: readonly { value: string; label: string }[]) => (
    <div className="v-field">
      <label className="v-field__label" htmlFor={`v-ipo-${field}`}>
        {fieldLabels[field]}
      </label>
      <select id={`v-ipo-${field}`} className="v-admin-select" value={form[field]} onChange={(event) => edit(field, event.target.value)}>
        {options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </select>
    </div>
  );
  const flag = (field: 'isApplicableForSHA' | 'isApplicableForEMP', label: string) => (
    <label className="v-admin-check">
      <input type="checkbox" checked={form[field]} onChange={(event) => edit(field, event.target.checked)} />
      {label}
    </label>
  );

  return (
    <div className="v-ipo-admin">
      <IpoTabs tab={tab} ipos={ipos} onTab={changeTab} />
      <div className="v-admin-card">
        <IpoPicker
          entries={ipos.entriesOf(tab)}
          chosen={mode.kind === 'edit' ? mode.entry : null}
          onChoose={choose}
          search={search}
          onSearch={setSearch}
          placeholder={mode.kind === 'create' ? '— None (create new) —' : 'IPO Name'}
          noneChoice="— None (create new) —"
          disabled={ipos.loading}
        />
        {mode.kind === 'none' ? (
          <>
            <div className="v-ipo-admin__empty">
              <img src={noBidPicture} alt="" width={160} height={120} />
              <h2>Select IPO</h2>
              <p>Choose an IPO to view or edit details.</p>
            </div>
            <Outcome error={error} success={success} />
          </>
        ) : (
          <form className="v-ipo-admin__form" onSubmit={(event) => void save(event)} noValidate aria-label="IPO details">
            <div className="v-ipo-admin__grid">
              {text('logoUrl', 'Logo URL', true)}
              {text('symbol', 'e.g. WAKEFIT', true)}
              {text('name', 'Company name', true)}
              {text('issuer', 'Issuer')}
              {text('registrar', 'Registrar', true)}
              {choice('issueType', issueTypes.map((t) => ({ value: t, label: t })))}
              {text('biddingStartDate', 'YYYY-MM-DD', true, 'date')}
              {text('biddingEndDate', 'YYYY-MM-DD', true, 'date')}
              {text('allotmentDate', 'YYYY-MM-DD', false, 'date')}
              {text('listingDate', 'YYYY-MM-DD', false, 'date')}
              {text('lotSize', 'Number', true)}
              {text('minPrice', 'Number', true)}
              {text('maxPrice', 'Number', true)}
              {text('faceValue', 'Number', true)}
              {text('minBidQuantity', 'Number', true)}
              {choice('subType', subTypes)}
              {text('isin', 'ISIN', true)}
              {choice('exchange', exchanges.map((t) => ({ value: t, label: t })))}
              {text('totalIssueSize_Shares', 'Optional')}
              {text('totalIssueSize_Amount', 'Optional')}
            </div>
            <TextField
              label="Objectives"
              multiline
              placeholder="Optional"
              value={form.objectives}
              onChange={(event) => edit('objectives', event.target.value)}
            />
            <TextField
              label="About Company"
              multiline
              placeholder="Optional"
              value={form.aboutCompany}
              onChange={(event) => edit('aboutCompany', event.target.value)}
            />
            <div className="v-ipo-admin__flags">
              {flag('isApplicableForSHA', 'Is Applicable For SHA')}
              {flag('isApplicableForEMP', 'Is Applicable For EMP')}
            </div>
            <div className="v-ipo-admin__grid">
              {text('doc_DRHF_File', 'Optional')}
              {text('doc_RHP_File', 'Optional')}
              {text('doc_Anchor_Investor_List', 'Optional')}
            </div>
            <Outcome error={error} success={success} />
            <div className="v-ipo-admin__actions">
              {mode.kind === 'edit' &&
                (confirming ? (
                  <span className="v-ipo-admin__confirm">
                    <span>Confirm delete?</span>
                    <Button variant="danger" size="medium" disabled={deleting} onClick={() => void remove()}>
                      {deleting ? 'Deleting...' : 'Yes, delete'}
                    </Button>
                    <Button variant="secondary" size="medium" disabled={deleting} onClick={() => setConfirming(false)}>
                      Cancel
                    </Button>
                  </span>
                ) : (
                  <Button variant="secondary" size="medium" onClick={() => setConfirming(true)}>
                    Delete
                  </Button>
                ))}
              <Button type="submit" size="medium" disabled={saving}>
                {saving ? 'Saving...' : 'Save'}
              </Button>
            </div>
          </form>
        )}
      </div>
    </div>
  );
}
