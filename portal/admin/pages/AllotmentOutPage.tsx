// `allotment-out`: mark an IPO's allotment as published, with its id at the registrar.
import { type FormEvent, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import type { PageProps } from '../../core/frame';
import { Button, TextField } from '../../core/widgets';
import { AdminPage } from '../components/AdminPage';
import { IpoPicker, IpoTabs, Outcome } from '../components/IpoTabsPicker';
import '../ipoAdmin/api';
import type { AdminIpo, AdminTab } from '../ipoAdmin/ipoTabs';
import { allotmentOutBody, checkAllotmentOut } from '../ipoAdmin/marketForms';
import { useAdminIpos } from '../ipoAdmin/useAdminIpos';
import '../ipoAdmin/ipoAdmin.css';

export default function AllotmentOutPage({ onBack }: PageProps) {
  return (
    <AdminPage heading="Allotment Out" onBack={onBack}>
      <AllotmentOutForm />
    </AdminPage>
  );
}

function AllotmentOutForm() {
  const ipos = useAdminIpos();
  const [tab, setTab] = useState<AdminTab>('CLOSED');
  const [search, setSearch] = useState('');
  const [chosen, setChosen] = useState<AdminIpo | null>(null);
  const [registrarId, setRegistrarId] = useState('');
  const [registrar, setRegistrar] = useState('');
  const [out, setOut] = useState(true);
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');
  const [saving, setSaving] = useState(false);

  const clearMessages = () => {
    setError('');
    setSuccess('');
  };
  const clearForm = () => {
    setChosen(null);
    setRegistrarId('');
    setRegistrar('');
    setOut(true);
    setSearch('');
  };

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (saving) return;
    const problem = checkAllotmentOut(chosen !== null, registrarId);
    if (problem || !chosen) {
      setError(problem ?? 'Please select an IPO.');
      setSuccess('');
      return;
    }
    setSaving(true);
    clearMessages();
    try {
      const answer = await api.admin.setAllotmentOut(
        allotmentOutBody({
          symbol: chosen.record.symbol ?? '',
          ipoId: chosen.record.ipoId ?? chosen.record.id,
          registrarId,
          registrar,
          out,
        }),
      );
      clearForm();
      setSuccess(answer.message || 'Allotment status updated successfully.');
    } catch (failure) {
      setError(errorMessage(failure, 'Failed to update allotment status'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="v-ipo-admin">
      <IpoTabs
        tab={tab}
        ipos={ipos}
        onTab={(next) => {
          setTab(next);
          clearForm();
          clearMessages();
        }}
      />
      <form className="v-admin-card v-ipo-admin__form" onSubmit={(event) => void save(event)} noValidate aria-label="Allotment status">
        <IpoPicker
          entries={ipos.entriesOf(tab)}
          chosen={chosen}
          onChoose={(entry) => {
            setChosen(entry);
            setRegistrar(entry?.record.registrar ?? '');
            clearMessages();
          }}
          search={search}
          onSearch={setSearch}
          emptyText="No IPOs in this category."
          disabled={ipos.loading}
        />
        <TextField
          label="Registrar ID"
          required
          placeholder="e.g. 11921"
          value={registrarId}
          onChange={(event) => {
            setRegistrarId(event.target.value);
            clearMessages();
          }}
        />
        <TextField
          label="Registrar Name"
          placeholder="Optional, e.g. LINK"
          value={registrar}
          onChange={(event) => {
            setRegistrar(event.target.value);
            clearMessages();
          }}
        />
        <label className="v-admin-check">
          <input
            type="checkbox"
            checked={out}
            onChange={(event) => {
              setOut(event.target.checked);
              clearMessages();
            }}
          />
          Mark allotment as OUT (results published)
        </label>
        <Outcome error={error} success={success} />
        <div className="v-ipo-admin__actions">
          <Button type="submit" size="medium" disabled={saving || chosen === null || !registrarId.trim()}>
            {saving ? 'Saving...' : 'Save'}
          </Button>
        </div>
      </form>
    </div>
  );
}
