// The accounts page: the administrator's user filter, tabs, search, tags, grid or list, infinite scroll, single
// and bulk delete, bulk UPI change, import and export.
import { Suspense, lazy, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { api, errorMessage, logger } from '../../core/api';
import { navigate } from '../../core/frame';
import {
  Button,
  CloseIcon,
  ConfirmDialog,
  Loader,
  SearchIcon,
  WarningIcon,
  showToast,
  useConfidentialMode,
  useUserFilter,
  type UserSelection,
} from '../../core/widgets';
import { refreshAccountsEvent } from '../events';
import { type AccountView } from '../model';
import { type AccountTab, accountsWord, allTags, bulkUpiOwner, effectiveTag, filterAccounts, tabCounts, tagChips } from '../rules/list';
import { AccountCard, AccountRow } from './AccountItems';
import { exportSelected, runBulkDelete } from './actions';
import { BulkUpiDialog } from './BulkUpiDialog';
import { OwnerFilter, userLabel } from './FilterBar';
import { markKeystroke, measureKeystrokeDrawn } from './perf';
import { useAccountList } from './useAccountList';
import { useKnownUsers } from './useKnownUsers';
import '../accounts.css';

const ImportDialog = lazy(() => import('../import/ImportDialog'));

const log = logger('Accounts');

type BulkMode = 'none' | 'export' | 'upi' | 'delete';
type ViewMode = 'grid' | 'list';

/** Rows drawn at first; more are drawn as the list scrolls, so a keystroke never redraws thousands of rows. */
const renderStep = 100;

export interface AccountsViewProps {
  onEditAccount: (accountId: string, account: AccountView) => void;
}

export function AccountsView({ onEditAccount }: AccountsViewProps) {
  const filter = useUserFilter();
  const { admin, currentUserId: ownId, selection } = filter;
  const users = useKnownUsers(admin, 'Error fetching users in Accounts page:');
  const confidential = useConfidentialMode();
  // Ordinary users always ask for their own accounts; administrators for the filtered user (none: all users).
  const owner = admin ? selection : ownId;
  const list = useAccountList(owner);

  const [tab, setTab] = useState<AccountTab>('all');
  const [search, setSearch] = useState('');
  const [tag, setTag] = useState(allTags);
  const [view, setView] = useState<ViewMode>(() => (window.innerWidth <= 1024 ? 'grid' : 'list'));
  const [mode, setMode] = useState<BulkMode>('none');
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [renderLimit, setRenderLimit] = useState(renderStep);
  const [toDelete, setToDelete] = useState<AccountView | null>(null);
  const [deleting, setDeleting] = useState(false);
  const [upiOpen, setUpiOpen] = useState(false);
  const [importOpen, setImportOpen] = useState(false);

  const { freshLoad } = list;
  useEffect(() => {
    const onRefresh = () => void freshLoad();
    window.addEventListener(refreshAccountsEvent, onRefresh);
    return () => window.removeEventListener(refreshAccountsEvent, onRefresh);
  }, [freshLoad]);

  // A change of whose accounts show clears the selection.
  const chooseOwner = (next: UserSelection) => {
    setSelected(new Set());
    filter.setSelection(next);
  };

  const tabs = useMemo(() => tabCounts(list.accounts, list.total, list.hasMore), [list.accounts, list.total, list.hasMore]);
  // When the last account that needs attention is fixed, the page falls back to All Accounts for good.
  const activeTab = tab === 'attention' && !tabs.some((t) => t.id === 'attention') ? 'all' : tab;
  if (activeTab !== tab) setTab(activeTab);
  const chips = useMemo(() => tagChips(list.accounts), [list.accounts]);
  const chosenTag = effectiveTag(tag, chips);
  const filtered = useMemo(
    () => filterAccounts(list.accounts, { tab: activeTab, tag: chosenTag, search }),
    [list.accounts, activeTab, chosenTag, search],
  );
  const shown = useMemo(() => (filtered.length > renderLimit ? filtered.slice(0, renderLimit) : filtered), [filtered, renderLimit]);

  // A new filter starts drawing from the top again.
  const refilter = <T,>(set: (value: T) => void) => (value: T) => {
    setRenderLimit(renderStep);
    set(value);
  };
  const chooseTab = refilter(setTab);
  const chooseTag = refilter(setTag);
  const typeSearch = refilter(setSearch);

  useLayoutEffect(() => {
    measureKeystrokeDrawn();
  }, [shown]);

  // The marker under the list: draws more of what is loaded, else loads the next page, once it is near.
  const sentinel = useRef<HTMLDivElement>(null);
  const canGrow = renderLimit < filtered.length;
  const { hasMore, loading, loadingMore, loadMore } = list;
  useEffect(() => {
    const node = sentinel.current;
    if (!node || (!canGrow && (!hasMore || loading || loadingMore))) return undefined;
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((e) => e.isIntersecting)) return;
        if (canGrow) setRenderLimit((n) => n + renderStep);
        else void loadMore();
      },
      { rootMargin: '400px 0px' },
    );
    observer.observe(node);
    return () => observer.disconnect();
  }, [canGrow, hasMore, loading, loadingMore, loadMore, shown]);

  const enterMode = (next: BulkMode) => {
    setMode((current) => (current === next ? 'none' : next));
    setSelected(new Set());
  };
  const endMode = () => {
    setMode('none');
    setSelected(new Set());
  };
  const toggle = useCallback((id: string) => {
    setSelected((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  }, []);
  const allSelected = filtered.length > 0 && filtered.every((a) => selected.has(a.id));
  const toggleAll = () => setSelected(allSelected ? new Set() : new Set(filtered.map((a) => a.id)));

  const onEdit = useCallback((account: AccountView) => onEditAccount(account.id, account), [onEditAccount]);
  const onDelete = useCallback((account: AccountView) => setToDelete(account), []);

  const confirmDelete = async () => {
    const account = toDelete;
    if (!account) return;
    setDeleting(true);
    try {
      const answer = await api.accounts.delete(account.id, '', admin ? account.userId : undefined);
      if (!answer.success) throw new Error(answer.message || 'Failed to delete account');
      setToDelete(null);
      showToast({ kind: 'success', message: 'Account deleted successfully', durationMs: 3000, exclusive: true });
      void freshLoad();
    } catch (error) {
      setToDelete(null);
      showToast({ kind: 'error', message: errorMessage(error, 'Failed to delete account. Please try again.'), exclusive: true });
    } finally {
      setDeleting(false);
    }
  };

  const deleteSelected = async () => {
    const ids = list.accounts.filter((a) => selected.has(a.id)).map((a) => a.id);
    // Ids no longer loaded still go, in selection order.
    for (const id of selected) if (!ids.includes(id)) ids.push(id);
    const attempted = await runBulkDelete(ids, list.accounts, admin);
    if (!attempted) return;
    endMode();
    void freshLoad();
  };

  const selectedAccounts = list.accounts.filter((a) => selected.has(a.id));
  const upiOwner = bulkUpiOwner(admin, admin ? selection : null, selectedAccounts);
  const openBulkUpi = () => {
    if (!upiOwner.ok) {
      showToast({ kind: 'error', message: 'Selected accounts belong to multiple users. Please filter by a single user before bulk editing UPI.', exclusive: true });
      return;
    }
    setUpiOpen(true);
  };
  const submitBulkUpi = async (upiId: string): Promise<boolean> => {
    try {
      const body = { upI_Base64: upiId, applicantIds: [...selected], ...(upiOwner.ok && upiOwner.userId ? { userId: upiOwner.userId } : {}) };
      const answer = await api.accounts.bulkUpdateUpi(body);
      if (!answer.success) throw new Error(answer.message || 'Failed to update UPI IDs');
      showToast({ kind: 'success', message: `Successfully updated UPI ID for ${String(selected.size)} accounts`, exclusive: true });
      endMode();
      void freshLoad();
      return true;
    } catch (error) {
      log.error('Bulk UPI update failed', error);
      showToast({ kind: 'error', message: errorMessage(error, 'Failed to update UPI IDs'), exclusive: true });
      return false;
    }
  };

  const onExport = async () => {
    if (mode !== 'export') {
      enterMode('export');
      return;
    }
    if (await exportSelected(selected, list.accounts)) endMode();
  };

  const filterName =
    selection === null ? 'All Users' : selection === ownId ? 'My Accounts' : (userLabel(users, selection) ?? 'Selected User');
  const addAccount = () =>
    navigate({
      page: 'add-accounts',
      navItem: 'accounts',
      payload: admin && selection ? { targetUserId: selection, targetUserLabel: filterName } : {},
    });

  const anyLoaded = list.accounts.length > 0;
  const deleteLabel = toDelete ? (toDelete.nickname || confidential.mask('name', toDelete.userName)) : '';

  let body: React.ReactNode;
  if (list.loading && !anyLoaded) {
    body = (
      <div className="acc-state">
        <Loader size={32} />
        <p>Loading accounts...</p>
      </div>
    );
  } else if (list.error && !anyLoaded) {
    body = (
      <div className="acc-state" role="alert">
        <p>{list.error}</p>
        <Button variant="secondary" size="medium" onClick={() => void freshLoad()}>
          Retry
        </Button>
      </div>
    );
  } else if (filtered.length === 0) {
    body =
      activeTab === 'attention' && !search ? (
        <div className="acc-state">
          <h3>All accounts verified</h3>
          <p>No accounts currently need attention.</p>
        </div>
      ) : (
        <div className="acc-state">
          <h3>No accounts found</h3>
          {search ? (
            <p>Try adjusting your search query or depository filter.</p>
          ) : (
            <>
              <p>Add a new CDSL or NSDL applicant account to get started.</p>
              <div className="acc-state__actions">
                <Button variant="secondary" size="medium" onClick={() => setImportOpen(true)}>
                  Bulk Import
                </Button>
                <Button size="medium" onClick={addAccount}>
                  Add Account
                </Button>
              </div>
            </>
          )}
        </div>
      );
  } else {
    const selectable = mode !== 'none';
    const itemProps = { selectable, maskAccount: confidential.isMasked('demat'), onToggle: toggle, onEdit, onDelete };
    body =
      view === 'list' ? (
        <div className="acc-table-wrap">
          <table className="acc-table">
            <thead>
              <tr>
                {selectable ? (
                  <th className="acc-cell--check">
                    <input type="checkbox" className="acc-check" aria-label="Select all accounts" checked={allSelected} onChange={toggleAll} />
                  </th>
                ) : null}
                <th>Applicant Name</th>
                <th>PAN Number</th>
                <th>Demat Account Number</th>
                <th>UPI ID</th>
                <th>Actions</th>
              </tr>
            </thead>
            <tbody>
              {shown.map((a) => (
                <AccountRow key={a.id} account={a} selected={selected.has(a.id)} {...itemProps} />
              ))}
            </tbody>
          </table>
        </div>
      ) : (
        <div className="acc-grid">
          {shown.map((a) => (
            <AccountCard key={a.id} account={a} selected={selected.has(a.id)} {...itemProps} />
          ))}
        </div>
      );
  }

  return (
    <div className="acc-page">
      <header className="acc-header">
        <div>
          <h1>Accounts</h1>
          {admin ? <p className="acc-subtitle">Manage applicants under your administrative scope</p> : null}
        </div>
        <div className="acc-header__actions">
          {anyLoaded ? (
            <Button variant={mode === 'export' ? 'primary' : 'secondary'} size="medium" onClick={() => void onExport()}>
              {mode === 'export' ? 'Export Selected' : 'Export'}
            </Button>
          ) : null}
          <Button variant="secondary" size="medium" onClick={() => setImportOpen(true)}>
            Import
          </Button>
          {anyLoaded ? (
            <Button variant={mode === 'upi' ? 'danger' : 'secondary'} size="medium" onClick={() => enterMode('upi')}>
              {mode === 'upi' ? 'Cancel' : 'Change UPI in Bulk'}
            </Button>
          ) : null}
          {anyLoaded ? (
            <Button variant={mode === 'delete' ? 'danger' : 'secondary'} size="medium" onClick={() => enterMode('delete')}>
              {mode === 'delete' ? 'Cancel' : 'Delete in Bulk'}
            </Button>
          ) : null}
          <Button size="medium" onClick={addAccount}>
            Add Account
          </Button>
        </div>
      </header>

      {admin ? (
        <OwnerFilter
          label="Showing accounts for:"
          selectionName={filterName}
          filtered={selection !== ownId}
          filterTitle="Filter accounts by user"
          resetText="Reset to My Accounts"
          selection={selection}
          onSelect={chooseOwner}
          onReset={() => chooseOwner(ownId)}
        />
      ) : null}

      <div className="acc-tabs" role="tablist" aria-label="Depository">
        {tabs.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            aria-selected={t.id === activeTab}
            className={`acc-tab${t.id === activeTab ? ' acc-tab--active' : ''}${t.id === 'attention' ? ' acc-tab--warning' : ''}`}
            onClick={() => chooseTab(t.id)}
          >
            {t.id === 'attention' ? <WarningIcon size={14} /> : null}
            {t.label}
          </button>
        ))}
      </div>

      <div className="acc-tools">
        <div className="acc-search">
          <SearchIcon size={16} />
          <input
            type="search"
            value={search}
            placeholder="Search by name, PAN, UPI, Client ID..."
            aria-label="Search accounts"
            onChange={(event) => {
              markKeystroke();
              typeSearch(event.target.value);
            }}
          />
          {search ? (
            <button type="button" className="acc-search__clear" aria-label="Clear search" onClick={() => typeSearch('')}>
              <CloseIcon size={14} />
            </button>
          ) : null}
        </div>
        <div className="acc-view-switch" role="group" aria-label="View">
          <button type="button" aria-pressed={view === 'grid'} aria-label="Grid view" onClick={() => setView('grid')}>
            <GridIcon />
          </button>
          <button type="button" aria-pressed={view === 'list'} aria-label="List view" onClick={() => setView('list')}>
            <ListIcon />
          </button>
        </div>
      </div>

      {chips.length ? (
        <div className="acc-chips" role="group" aria-label="Tags">
          {[allTags, ...chips].map((chip) => {
            const active = chip.toLowerCase() === chosenTag.toLowerCase();
            return (
              <button key={chip || 'all'} type="button" aria-pressed={active} className={`acc-chip${active ? ' acc-chip--active' : ''}`} onClick={() => chooseTag(chip)}>
                {chip || 'All Tags'}
              </button>
            );
          })}
        </div>
      ) : null}

      {mode !== 'none' ? (
        <div className="acc-bulkbar" role="status">
          <span>
            Bulk Selection: {accountsWord(selected.size)} selected
          </span>
          {mode === 'upi' ? (
            <Button size="small" disabled={selected.size === 0} onClick={openBulkUpi}>
              Bulk Edit UPI
            </Button>
          ) : null}
          {mode === 'delete' ? (
            <Button size="small" variant="danger" disabled={selected.size === 0} onClick={() => void deleteSelected()}>
              Delete Selected
            </Button>
          ) : null}
          {mode === 'export' ? (
            <Button size="small" variant="secondary" onClick={endMode}>
              Cancel
            </Button>
          ) : null}
        </div>
      ) : null}

      {body}

      <div ref={sentinel} className="acc-sentinel" aria-hidden="true" />
      {list.loadingMore ? <p className="acc-more">Loading more accounts...</p> : null}
      {!list.hasMore && !list.loading && anyLoaded ? <p className="acc-more">All {list.total} accounts loaded.</p> : null}

      <ConfirmDialog
        open={toDelete !== null}
        title="Delete Account"
        message={`Are you sure you want to delete the account for "${deleteLabel}"? This action cannot be undone.`}
        confirmText="Delete"
        cancelText="Cancel"
        confirmDisabled={deleting}
        cancelDisabled={deleting}
        onConfirm={() => void confirmDelete()}
        onCancel={() => setToDelete(null)}
      />
      {upiOpen ? (
        <BulkUpiDialog
          count={selected.size}
          suggestionsFor={upiOwner.ok ? upiOwner.userId : undefined}
          onSubmit={submitBulkUpi}
          onClose={() => setUpiOpen(false)}
        />
      ) : null}
      {importOpen ? (
        <Suspense fallback={null}>
          <ImportDialog
            loaded={list.accounts}
            admin={admin}
            owner={admin ? selection : ownId}
            ownerLabel={filterName}
            onClose={() => setImportOpen(false)}
            onImported={() => void freshLoad()}
          />
        </Suspense>
      ) : null}
    </div>
  );
}

function GridIcon() {
  return (
    <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" aria-hidden="true">
      <rect x="4" y="4" width="6.5" height="6.5" rx="1" />
      <rect x="13.5" y="4" width="6.5" height="6.5" rx="1" />
      <rect x="4" y="13.5" width="6.5" height="6.5" rx="1" />
      <rect x="13.5" y="13.5" width="6.5" height="6.5" rx="1" />
    </svg>
  );
}

function ListIcon() {
  return (
    <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" aria-hidden="true">
      <path d="M8 6h12M8 12h12M8 18h12M4 6h.01M4 12h.01M4 18h.01" strokeLinecap="round" />
    </svg>
  );
}
