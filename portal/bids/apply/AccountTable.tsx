// The accounts an application can be placed from: availability, one application per PAN, Select All, who
// applied, and the UPI and attention fixes on the spot.
import { memo, useCallback, useDeferredValue, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { api } from '../../core/api';
import { navigate } from '../../core/frame';
import { formatDateTime } from '../../core/format';
import { Loader, MaskedValue, Modal, SearchIcon, showDialog, useConfidentialMode } from '../../core/widgets';
import { BrokerBadge, UpiBadge } from '../../catalogues';
import { brokerKey, dematNumber, tagList, type AccountView } from '../../accounts';
import { normaliseStatus } from '../rules/status';
import { maskedMobile } from '../rules/status';
import {
  availabilityOf,
  availabilityRank,
  rowState,
  sameSet,
  selectAllSet,
  toggleSelection,
  type AppliedInfo,
  type Availability,
  type OtherUserBid,
  type RowState,
  type SelectableAccount,
} from '../rules/selection';
import { MARK_ACCOUNT_KEY, MARK_ACCOUNTS_ANSWERED, MARK_SELECT_ALL, MEASURE_ACCOUNT_KEY, MEASURE_ACCOUNTS_DRAWN, MEASURE_SELECT_ALL, mark, measureDrawn } from '../perf';
import { UpiUpdateModal } from './UpiUpdateModal';

type Tab = 'ALL' | Availability;
const pageSizes = [10, 25, 50, 0] as const;

export interface AccountTableProps {
  accounts: AccountView[];
  selectables: SelectableAccount[];
  info: AppliedInfo;
  selected: string[];
  onSelect: (ids: string[]) => void;
  loading: boolean;
  /** The owner to name when an administrator updates a UPI ID for all users' accounts. */
  filterUser: string | null;
  admin: boolean;
  onUpiChanged: (accountId: string, upiId: string) => void;
}

function searchable(a: AccountView): string {
  return [a.nickname, a.userName, a.panNumber, a.upiId, a.tags, a.dpId, a.clientId, a.dpId + a.clientId].join('\n').toLowerCase();
}

// One collator for every sort: building one costs far more than a comparison.
const collator = new Intl.Collator(undefined, { sensitivity: 'base' });

const whenText = (iso: string): string => (iso && !Number.isNaN(Date.parse(iso)) ? formatDateTime(new Date(iso)) : '');

export function StatusBadge({ text }: { text: string }) {
  const status = normaliseStatus(text).toLowerCase();
  return <span className={`bid-badge bid-badge--${status}`}>{text || 'Pending'}</span>;
}

function StatusCell({ account, state, other, latest, editing, onEdit }: { account: AccountView; state: RowState; other: OtherUserBid | undefined; latest: string | undefined; editing: boolean; onEdit: (account: AccountView) => void }) {
  switch (state) {
    case 'APPLIED':
    case 'APPLIED_OTHER_USER':
      return (
        <div className="apply-status">
          {state === 'APPLIED' ? (
            <span className="apply-pill apply-pill--applied">Already Applied</span>
          ) : (
            <span className="apply-pill apply-pill--other" title="This account's bid was placed by a different user">
              👤 Applied by Other User
            </span>
          )}
          {latest ? (
            <span className="apply-status__line">
              Bid Status: <StatusBadge text={latest} />
            </span>
          ) : null}
          {other ? (
            <span className="apply-status__line">
              Mobile {maskedMobile(other.bidPlacedBy)}
              {whenText(other.lastBidAt) ? ` · ${whenText(other.lastBidAt)}` : ''}
            </span>
          ) : null}
        </div>
      );
    case 'PAN_APPLIED':
      return (
        <span className="apply-pill apply-pill--applied" title="Another account with the same PAN has already applied for this IPO/category">
          Already Applied
        </span>
      );
    case 'ATTENTION':
      return (
        <div className="apply-status">
          <span className="apply-pill apply-pill--attention" title={account.dpVerFailCode ? `Code: ${account.dpVerFailCode}` : undefined}>
            ⚠️ Attention Needed
          </span>
          {account.dpVerReason ? <span className="apply-status__line">{account.dpVerReason}</span> : null}
          <button
            type="button"
            className="apply-link-button"
            disabled={editing}
            onClick={(e) => {
              e.stopPropagation();
              onEdit(account);
            }}
          >
            {editing ? 'Loading...' : 'Edit'}
          </button>
        </div>
      );
    case 'SELECTED_VIA_OTHER':
      return (
        <span className="apply-pill apply-pill--muted" title="Another account with the same PAN is currently selected in this form">
          Selected via Another Account
        </span>
      );
    default:
      return <span className="apply-pill apply-pill--available">Available</span>;
  }
}

interface AccountRowProps {
  account: AccountView;
  state: RowState;
  checked: boolean;
  other: OtherUserBid | undefined;
  latest: string | undefined;
  editing: boolean;
  onToggle: (account: AccountView) => void;
  onUpi: (account: AccountView) => void;
  onEdit: (account: AccountView) => void;
}

/** One account's row; drawn again only when its own props change (not on every keystroke or selection). */
const AccountRow = memo(function AccountRow({ account, state, checked, other, latest, editing, onToggle, onUpi, onEdit }: AccountRowProps) {
  const mode = useConfidentialMode();
  const disabled = state !== 'AVAILABLE';
  return (
    <tr className={`${disabled ? 'apply-row--disabled' : ''}${checked ? ' apply-row--selected' : ''}`} onClick={disabled ? undefined : () => onToggle(account)}>
      <td>
        <input
          type="checkbox"
          aria-label={`Select ${mode.mask('name', account.userName)}`}
          checked={checked}
          disabled={disabled}
          onClick={(e) => e.stopPropagation()}
          onChange={() => onToggle(account)}
        />
      </td>
      <td>
        <MaskedValue value={account.userName} type="name" />
        {account.nickname ? <span className="apply-muted"> ({account.nickname})</span> : null}
        {tagList(account.tags).map((t) => (
          <span key={t} className="apply-chip apply-chip--small">
            {t}
          </span>
        ))}
      </td>
      <td>
        <MaskedValue value={account.panNumber} type="pan" />
      </td>
      <td>
        <MaskedValue value={dematNumber(account)} type="demat" />
        <span className="apply-muted"> {account.accountType}</span> <BrokerBadge dpId={brokerKey(account)} />
      </td>
      <td>
        <MaskedValue value={account.upiId} type="upi" />{' '}
        <button
          type="button"
          className="apply-link-button"
          title="Update this applicant's UPI ID"
          onClick={(e) => {
            e.stopPropagation();
            onUpi(account);
          }}
        >
          Edit
        </button>{' '}
        <UpiBadge upiId={account.upiId} />
      </td>
      <td>
        <StatusCell account={account} state={state} other={other} latest={latest} editing={editing} onEdit={onEdit} />
      </td>
    </tr>
  );
});

export function AccountTable({ accounts, selectables, info, selected, onSelect, loading, filterUser, admin, onUpiChanged }: AccountTableProps) {
  const mode = useConfidentialMode();
  const [search, setSearch] = useState('');
  const deferredSearch = useDeferredValue(search);
  const [tag, setTag] = useState('');
  const [tab, setTab] = useState<Tab>('ALL');
  const [pageSize, setPageSize] = useState<number>(25);
  // A page of rows is filtered and drawn with the keystroke itself: filtering reads the search keys made once
  // per answer, so the render is short, and deferring it would only add a frame (the input's own) before the
  // rows change. Every row at once ("All") can be thousands to draw, so the input stays ahead of them there.
  const listSearch = pageSize === 0 ? deferredSearch : search;
  const [page, setPage] = useState(1);
  const [whoOpen, setWhoOpen] = useState(false);
  const [upiFor, setUpiFor] = useState<AccountView | null>(null);
  const [editing, setEditing] = useState<string | null>(null);

  const byId = useMemo(() => new Map(selectables.map((s) => [s.id, s])), [selectables]);
  const keys = useMemo(() => new Map(accounts.map((a) => [a.id, searchable(a)])), [accounts]);
  const availability = useMemo(() => new Map(selectables.map((s) => [s.id, availabilityOf(s, info)])), [selectables, info]);
  const tags = useMemo(() => {
    const all = new Map<string, string>();
    for (const a of accounts) for (const t of tagList(a.tags)) if (!all.has(t.toLowerCase())) all.set(t.toLowerCase(), t);
    return [...all.values()].sort((x, y) => x.localeCompare(y));
  }, [accounts]);

  // Table order: available first, then attention, then applied, each by name. The name order is sorted once per
  // accounts answer; the per-IPO answer only splits it by availability (linear), and a keystroke or a tab only
  // filters the result (filtering a stably ordered list gives the order a sort of the subset would).
  const byName = useMemo(() => [...accounts].sort((x, y) => collator.compare(x.userName, y.userName)), [accounts]);
  const ordered = useMemo(() => {
    const ranked: AccountView[][] = [[], [], []];
    for (const a of byName) ranked[availabilityRank[availability.get(a.id) ?? 'AVAILABLE']]?.push(a);
    return ranked.flat();
  }, [byName, availability]);

  const filtered = useMemo(() => {
    const needle = listSearch.trim().toLowerCase();
    const t = tag.toLowerCase();
    if (!needle && !t) return ordered;
    return ordered.filter(
      (a) => (!t || tagList(a.tags).some((x) => x.toLowerCase() === t)) && (!needle || (keys.get(a.id) ?? '').includes(needle)),
    );
  }, [ordered, keys, listSearch, tag]);

  const counts = useMemo(() => {
    const c: Record<Tab, number> = { ALL: filtered.length, AVAILABLE: 0, ATTENTION: 0, APPLIED: 0 };
    for (const a of filtered) c[availability.get(a.id) ?? 'AVAILABLE'] += 1;
    return c;
  }, [filtered, availability]);
  const effectiveTab: Tab = tab === 'ATTENTION' && counts.ATTENTION === 0 ? 'ALL' : tab;

  const rows = useMemo(
    () => (effectiveTab === 'ALL' ? filtered : filtered.filter((a) => availability.get(a.id) === effectiveTab)),
    [filtered, effectiveTab, availability],
  );

  const allSet = useMemo(() => selectAllSet(rows.map((a) => byId.get(a.id)).filter((s): s is SelectableAccount => s !== undefined), info), [rows, byId, info]);
  const allTicked = allSet.length > 0 && sameSet(selected, allSet);
  const pages = pageSize === 0 ? 1 : Math.max(1, Math.ceil(rows.length / pageSize));
  const currentPage = Math.min(page, pages);
  const shown = pageSize === 0 ? rows : rows.slice((currentPage - 1) * pageSize, currentPage * pageSize);
  const appliedAccounts = useMemo(() => accounts.filter((a) => availability.get(a.id) === 'APPLIED'), [accounts, availability]);

  // The benchmark's measures: each answer, Select All and each search keystroke to the table drawn.
  useLayoutEffect(() => {
    if (!loading) measureDrawn(MEASURE_ACCOUNTS_DRAWN, MARK_ACCOUNTS_ANSWERED);
  }, [loading, accounts, info]);
  useLayoutEffect(() => measureDrawn(MEASURE_SELECT_ALL, MARK_SELECT_ALL), [selected]);
  useLayoutEffect(() => {
    if (listSearch === search) measureDrawn(MEASURE_ACCOUNT_KEY, MARK_ACCOUNT_KEY);
  }, [listSearch, search]);

  const toPage1 = <T,>(set: (v: T) => void) => (v: T) => {
    set(v);
    setPage(1);
  };

  const selectedSet = useMemo(() => new Set(selected), [selected]);
  const click = (account: AccountView) => {
    const s = byId.get(account.id);
    if (s) onSelect(toggleSelection(selected, s, info, byId));
  };

  const edit = async (account: AccountView) => {
    setEditing(account.id);
    try {
      const loaded = await api.accounts.getById(account.id).catch(() => account);
      navigate({ page: 'edit-account', navItem: 'accounts', payload: { accountId: account.id, account: loaded } });
    } finally {
      setEditing(null);
    }
  };
  // The rows get callbacks that never change, so a row is drawn again only for its own data; they call the
  // handlers of the latest render.
  const handlers = useRef({ click, edit });
  useLayoutEffect(() => {
    handlers.current = { click, edit };
  });
  const onToggle = useCallback((account: AccountView) => handlers.current.click(account), []);
  const onEdit = useCallback((account: AccountView) => void handlers.current.edit(account), []);

  return (
    <section className="apply-card apply-accounts" aria-label="Account Details">
      <div className="apply-accounts__head">
        <h3>
          Account Details ({selected.length} unique PAN(s) selected out of total {accounts.length} account(s))
        </h3>
        <label className="apply-check">
          <input
            type="checkbox"
            checked={allTicked}
            disabled={allSet.length === 0}
            onChange={() => {
              mark(MARK_SELECT_ALL);
              onSelect(allTicked ? [] : allSet);
            }}
          />
          Select All
        </label>
        <label className="apply-search">
          <SearchIcon size={14} />
          <input type="search" aria-label="Search accounts" placeholder="Search accounts..." value={search} onChange={(e) => {
              mark(MARK_ACCOUNT_KEY);
              toPage1(setSearch)(e.target.value);
            }}
          />
        </label>
      </div>
      <div className="apply-tabs" role="tablist">
        {(
          [
            ['ALL', 'All'],
            ['AVAILABLE', 'Available'],
            ['ATTENTION', 'Attention Needed'],
            ['APPLIED', 'Already Applied'],
          ] as const
        ).map(([key, label]) =>
          key === 'ATTENTION' && counts.ATTENTION === 0 ? null : (
            <button
              key={key}
              type="button"
              role="tab"
              aria-selected={effectiveTab === key}
              className={`apply-tab${effectiveTab === key ? ' apply-tab--active' : ''}${key === 'ATTENTION' ? ' apply-tab--warn' : ''}`}
              onClick={() => toPage1(setTab)(key)}
            >
              {label} ({counts[key]})
            </button>
          ),
        )}
        {appliedAccounts.length > 0 ? (
          <button type="button" className="apply-link-button" onClick={() => setWhoOpen(true)}>
            View who applied ({appliedAccounts.length}) →
          </button>
        ) : null}
      </div>
      {tags.length > 0 ? (
        <div className="apply-tags" role="group" aria-label="Tags">
          {['', ...tags].map((t) => (
            <button key={t || 'all'} type="button" className={`apply-chip${tag === t ? ' apply-chip--active' : ''}`} onClick={() => toPage1(setTag)(t)}>
              {t || 'All Tags'}
            </button>
          ))}
        </div>
      ) : null}

      {loading ? (
        <div className="apply-empty" role="status">
          <Loader size={28} /> Loading accounts...
        </div>
      ) : accounts.length === 0 ? (
        <div className="apply-empty">
          <strong>No accounts found</strong>
          <span>You need to add accounts before you can apply for an IPO.</span>
          <button type="button" className="apply-button" onClick={() => navigate({ page: 'accounts', navItem: 'accounts' })}>
            Add Accounts
          </button>
        </div>
      ) : rows.length === 0 ? (
        <div className="apply-empty">No matching accounts found</div>
      ) : (
        <>
          <div className="apply-table-wrap">
            <table className="apply-table">
              <thead>
                <tr>
                  <th aria-label="Select" />
                  <th>Applicant Name</th>
                  <th>PAN Number</th>
                  <th>Demat Account</th>
                  <th>UPI ID</th>
                  <th>Status</th>
                </tr>
              </thead>
              <tbody>
                {shown.map((account) => {
                  const s = byId.get(account.id);
                  return (
                    <AccountRow
                      key={account.id}
                      account={account}
                      state={s ? rowState(s, info, selected, byId) : 'AVAILABLE'}
                      checked={selectedSet.has(account.id)}
                      other={info.otherUser.get(account.id)}
                      latest={info.latestStatus.get(account.id)}
                      editing={editing === account.id}
                      onToggle={onToggle}
                      onUpi={setUpiFor}
                      onEdit={onEdit}
                    />
                  );
                })}
              </tbody>
            </table>
          </div>
          <div className="apply-pager">
            <span>
              {pageSize === 0
                ? `Showing all ${rows.length} matching accounts`
                : `Showing ${(currentPage - 1) * pageSize + 1}-${Math.min(currentPage * pageSize, rows.length)} of ${rows.length} matching accounts`}
            </span>
            <label>
              Rows per page{' '}
              <select value={pageSize} onChange={(e) => toPage1(setPageSize)(Number(e.target.value))}>
                {pageSizes.map((n) => (
                  <option key={n} value={n}>
                    {n === 0 ? 'All' : n}
                  </option>
                ))}
              </select>
            </label>
            {pages > 1 ? (
              <span className="apply-pager__nav">
                <button type="button" disabled={currentPage <= 1} onClick={() => setPage(currentPage - 1)}>
                  Previous
                </button>
                Page {currentPage} of {pages}
                <button type="button" disabled={currentPage >= pages} onClick={() => setPage(currentPage + 1)}>
                  Next
                </button>
              </span>
            ) : null}
          </div>
        </>
      )}

      {whoOpen ? (
        <Modal label="Already Applied" onDismiss={() => setWhoOpen(false)} width={520}>
          <div className="apply-modal">
            <div className="apply-modal__head">
              <h2>Already Applied</h2>
              <button type="button" aria-label="Close" onClick={() => setWhoOpen(false)}>
                ×
              </button>
            </div>
            {appliedAccounts.length === 0 ? (
              <p>No accounts have applied for this IPO/category yet.</p>
            ) : (
              <ul className="apply-who">
                {appliedAccounts.map((a) => {
                  const other = info.otherUser.get(a.id);
                  const latest = info.latestStatus.get(a.id);
                  return (
                    <li key={a.id}>
                      <MaskedValue value={a.userName} type="name" />
                      {a.nickname ? ` (${a.nickname})` : ''} <span className="apply-pill apply-pill--muted">{other ? 'Other User' : 'You'}</span>
                      <div>
                        PAN: {a.panNumber ? <MaskedValue value={a.panNumber} type="pan" /> : '--'}
                        {latest ? (
                          <>
                            {' '}
                            Bid Status: <StatusBadge text={latest} />
                          </>
                        ) : null}
                      </div>
                      {other ? (
                        <div className="apply-muted">
                          Applied by mobile {maskedMobile(other.bidPlacedBy)}
                          {whenText(other.lastBidAt) ? ` · ${whenText(other.lastBidAt)}` : ''}
                        </div>
                      ) : null}
                    </li>
                  );
                })}
              </ul>
            )}
          </div>
        </Modal>
      ) : null}

      {upiFor ? (
        <UpiUpdateModal
          account={upiFor}
          ownerId={admin ? (upiFor.userId ?? filterUser) : null}
          onClose={() => setUpiFor(null)}
          onUpdated={(upiId) => {
            onUpiChanged(upiFor.id, upiId);
            const name = mode.mask('name', upiFor.userName);
            setUpiFor(null);
            void showDialog({ kind: 'success', title: 'UPI ID Updated', body: `${name}'s UPI ID has been updated to ${mode.mask('upi', upiId)}.`, confirmText: 'Okay' });
          }}
        />
      ) : null}
    </section>
  );
}
