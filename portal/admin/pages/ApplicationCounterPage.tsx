// `application-counter`: the next application number the exchange hands out for an IPO.
import { type FormEvent, useEffect, useRef, useState } from 'react';
import { api, errorMessage } from '../../core/api';
import type { PageProps } from '../../core/frame';
import { Button, TextField } from '../../core/widgets';
import { AdminPage } from '../components/AdminPage';
import { IpoPicker, IpoTabs, Outcome } from '../components/IpoTabsPicker';
import '../ipoAdmin/api';
import type { AdminIpo, AdminTab } from '../ipoAdmin/ipoTabs';
import { checkCounter, counterSavedMessage, counterValueOf } from '../ipoAdmin/marketForms';
import { useAdminIpos } from '../ipoAdmin/useAdminIpos';
import '../ipoAdmin/ipoAdmin.css';

const NO_IPO_HELP = 'Creates the counter if it does not exist yet, otherwise updates it.';
const NEW_COUNTER_HELP = 'No existing counter found for this IPO. It will be created on save.';

export default function ApplicationCounterPage({ onBack }: PageProps) {
  return (
    <AdminPage heading="Application Counter" onBack={onBack}>
      <CounterForm />
    </AdminPage>
  );
}

function CounterForm() {
  const ipos = useAdminIpos();
  const [tab, setTab] = useState<AdminTab>('OPEN');
  const [search, setSearch] = useState('');
  const [chosen, setChosen] = useState<AdminIpo | null>(null);
  const [value, setValue] = useState('');
  const [reading, setReading] = useState(false);
  const [help, setHelp] = useState(NO_IPO_HELP);
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');
  const [saving, setSaving] = useState(false);

  const latest = useRef(0);
  useEffect(
    () => () => {
      latest.current += 1;
    },
    [],
  );

  // The stored value of the chosen IPO; a later choice wins over an earlier answer.
  const choose = (entry: AdminIpo | null) => {
    const mine = ++latest.current;
    setChosen(entry);
    setValue('');
    setError('');
    setSuccess('');
    setReading(false);
    if (!entry) {
      setHelp(NO_IPO_HELP);
      return;
    }
    setReading(true);
    setHelp('Loading current value...');
    api.admin
      .getApplicationCounter({ ipoId: entry.key })
      .then((answer) => {
        if (mine !== latest.current) return;
        if (answer.isAvailable && answer.nextValue !== undefined) {
          setValue(String(answer.nextValue));
          setHelp(answer.message);
        } else {
          setHelp(NEW_COUNTER_HELP);
        }
      })
      .catch(() => {
        if (mine === latest.current) setHelp(NEW_COUNTER_HELP);
      })
      .finally(() => {
        if (mine === latest.current) setReading(false);
      });
  };

  const clearMessages = () => {
    setError('');
    setSuccess('');
  };
  const clearForm = () => {
    latest.current += 1;
    setChosen(null);
    setValue('');
    setSearch('');
    setReading(false);
    setHelp(NO_IPO_HELP);
  };

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (saving) return;
    const problem = checkCounter(chosen !== null, value);
    const next = counterValueOf(value);
    if (problem || !chosen || next === undefined) {
      setError(problem ?? 'Please enter a valid next value.');
      setSuccess('');
      return;
    }
    setSaving(true);
    clearMessages();
    try {
      const saved = await api.admin.setApplicationCounter(chosen.key, next);
      clearForm();
      setSuccess(counterSavedMessage(saved));
    } catch (failure) {
      setError(errorMessage(failure, 'Failed to save application counter'));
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
      <form className="v-admin-card v-ipo-admin__form" onSubmit={(event) => void save(event)} noValidate aria-label="Application counter">
        <IpoPicker
          entries={ipos.entriesOf(tab)}
          chosen={chosen}
          onChoose={choose}
          search={search}
          onSearch={setSearch}
          emptyText="No IPOs in this category."
          disabled={ipos.loading}
        />
        <div>
          <TextField
            label="Next Value"
            required
            type="number"
            min={1}
            step={1}
            placeholder="e.g. 130888650"
            disabled={reading}
            value={value}
            onChange={(event) => {
              setValue(event.target.value);
              clearMessages();
            }}
          />
          {help && <p className="v-ipo-admin__helper">{help}</p>}
        </div>
        <Outcome error={error} success={success} />
        <div className="v-ipo-admin__actions">
          <Button type="submit" size="medium" disabled={saving || chosen === null || value.trim() === '' || Number.isNaN(Number(value))}>
            {saving ? 'Saving...' : 'Save'}
          </Button>
        </div>
      </form>
    </div>
  );
}
