// The allotment page: pick an IPO whose allotment is out, and the page checks every PAN of the family (or, for an
// administrator, another user's family or every result at once), one PAN after the other.
import { startTransition, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { downloadBlob } from '../../accounts';
import { api, errorMessage, logger, type UserSummary } from '../../core/api';
import { UserFilter, confidentialMode, showToast, useUserFilter } from '../../core/widgets';
import type { AllotmentIpo, PanEntry, Registrar } from '../model';
import { loggedPan } from '../api';
import { exportSheets } from '../rules/export';
import { runPanQueue } from '../rules/queue';
import {
  type AllotmentResult,
  entryLabel,
  entryName,
  isAllotted,
  manualPanError,
  mergeResults,
  resultsOfAnswer,
  showsApplicationNumbers,
  sortResults,
  toResult,
} from '../rules/results';
import {
  type Progress,
  type ResultTab,
  allSelected,
  cacheKey,
  exportFileName,
  pageOf,
  tabCounts,
  tabLabels,
  toggleAll,
  visibleResults,
} from '../rules/view';
import { ManualCheck, ProgressCard, RegistrarCard, RetryCard } from './cards';
import { Celebration } from './Celebration';
import { DetailDialog } from './DetailDialog';
import {
  manualFoundDialog,
  manualNotAllottedDialog,
  noApplicationDialog,
  retryFailedDialog,
  somethingWrongDialog,
  stillNotRetrievedDialog,
  summaryDialog,
} from './dialogs';
import { IpoPicker } from './IpoPicker';
import { EmptyResults, Pager, ResultCard, ResultRow } from './results';

const log = logger('Allotment');
type View = 'grid' | 'list';
const initialView = (): View => (window.innerWidth <= 1024 ? 'grid' : 'list');
const tabs: ResultTab[] = ['all', 'allotted', 'notAllotted'];
// One value for "nothing yet", so setting it again changes no state and draws nothing.
const NO_RESULTS: AllotmentResult[] = [];
const NO_PANS: PanEntry[] = [];

interface CacheEntry {
  registrar: Registrar | null;
  results: AllotmentResult[];
  failed: PanEntry[];
}

/** How the administrator's filter bar names the choice. */
export function selectionName(selection: string | null, ownId: string | null, users: readonly UserSummary[]): string {
  if (selection === null) return 'All Users';
  if (selection === ownId) return 'Self';
  const user = users.find((u) => u.id === selection);
  if (!user) return 'Selected User';
  return user.name ? `${user.mobile} (${user.name})` : user.mobile || 'Selected User';
}

// When a check ends, the sorted page replaces most of the rows on screen at once. Its first rows (a screenful) are
// drawn in that step and the rest in the next frame, so laying out the new page does not fall into one frame with
// the summary's entrance.
const FIRST_SORTED_ROWS = 8;

export function AllotmentView() {
  const filter = useUserFilter();
  const scope = filter.admin ? filter.selection : filter.currentUserId;
  const [ipos, setIpos] = useState<AllotmentIpo[] | null>(null);
  const [users, setUsers] = useState<UserSummary[]>([]);
  const [initError, setInitError] = useState('');
  const [ipo, setIpo] = useState<AllotmentIpo | null>(null);
  const [results, setResults] = useState<AllotmentResult[]>(NO_RESULTS);
  const [registrar, setRegistrar] = useState<Registrar | null>(null);
  const [failed, setFailed] = useState<PanEntry[]>(NO_PANS);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [loading, setLoading] = useState(false);
  const [tab, setTab] = useState<ResultTab>('all');
  const [search, setSearch] = useState('');
  const [view, setView] = useState<View>(initialView);
  const [page, setPage] = useState(1);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [manual, setManual] = useState('');
  const [manualError, setManualError] = useState('');
  const [manualBusy, setManualBusy] = useState(false);
  const [retrying, setRetrying] = useState<ReadonlySet<string>>(new Set());
  const [detail, setDetail] = useState<AllotmentResult | null>(null);
  const [celebration, setCelebration] = useState(0);
  // A finished check's summary, shown once the sorted page's first rows are committed (the rest follow a frame later).
  const [summary, setSummary] = useState<{ checked: number; allotted: number } | null>(null);
  // How many rows of a freshly sorted page are drawn so far; null when all are.
  const [sortedRows, setSortedRows] = useState<number | null>(null);
  const cache = useRef(new Map<string, CacheEntry>());
  const run = useRef(0);
  const celebrated = useRef<string | null>(null);

  // Opening the page: the IPO list, and for administrators the users the filter bar names.
  useEffect(() => {
    let current = true;
    Promise.all([
      api.allotment.fetchIposWithAllotmentOut(),
      filter.admin ? api.users.fetchAll().catch(() => [] as UserSummary[]) : Promise.resolve([] as UserSummary[]),
    ]).then(
      ([list, people]) => {
        if (!current) return;
        setIpos(list);
        setUsers(people);
      },
      (error: unknown) => {
        if (!current) return;
        setIpos([]);
        setInitError(errorMessage(error, 'Failed to load initial data. Please try again.'));
      },
    );
    return () => {
      current = false;
    };
  }, [filter.admin]);

  const celebrateIfAllotted = useCallback((symbol: string, list: readonly AllotmentResult[]) => {
    if (celebrated.current === symbol || !list.some(isAllotted)) return;
    celebrated.current = symbol;
    setCelebration((n) => n + 1);
  }, []);

  // What the page shows of a check: its kept entry, or nothing yet (while it runs, or with no IPO chosen).
  const showCheck = useCallback((entry: CacheEntry | undefined, running: boolean) => {
    setResults(entry?.results ?? NO_RESULTS);
    setRegistrar(entry?.registrar ?? null);
    setFailed(entry?.failed ?? NO_PANS);
    setProgress(null);
    setLoading(running);
  }, []);

  // Checking the chosen IPO for the chosen user; a newer choice makes a running check stop at its next step.
  useEffect(() => {
    const ticket = ++run.current;
    const cancelled = () => run.current !== ticket;
    /* eslint-disable react-hooks/set-state-in-effect -- the check's state follows the chosen IPO and user */
    if (!ipo) {
      showCheck(undefined, false);
      return undefined;
    }
    const key = cacheKey(ipo.symbol, scope);
    const cached = cache.current.get(key);
    if (cached) {
      showCheck(cached, false);
      celebrateIfAllotted(ipo.symbol, cached.results);
      return undefined;
    }
    showCheck(undefined, true);
    /* eslint-enable react-hooks/set-state-in-effect */

    const finish = (entry: CacheEntry, checked?: number) => {
      cache.current.set(key, entry);
      // Drawing the sorted list is a transition: React yields to the browser between rows, so no frame waits for it.
      startTransition(() => {
        showCheck(entry, false);
        if (checked !== undefined) {
          setSortedRows(FIRST_SORTED_ROWS);
          setSummary({ checked, allotted: entry.results.filter(isAllotted).length });
        }
      });
      celebrateIfAllotted(ipo.symbol, entry.results);
    };

    const check = async () => {
      if (scope === null) {
        // Every user's results of the IPO in one request (administrators only); no summary.
        const answer = await api.allotment.fetch(ipo.symbol);
        if (cancelled()) return;
        if (!answer.success || !answer.data) throw new Error(answer.message || 'Failed to load allotments.');
        finish({ registrar: answer.data.registrar ?? null, results: sortResults(answer.data.allotments.map((i) => toResult(i, ipo))), failed: [] });
        return;
      }
      const pans = await api.allotment.fetchUserPans(scope);
      if (cancelled()) return;
      if (!pans.success) throw new Error(pans.message || 'Failed to load PANs.');
      if (pans.entries.length === 0) {
        finish({ registrar: null, results: [], failed: [] });
        return;
      }
      const outcome = await runPanQueue(ipo, pans.entries, {
        fetch: (symbol, pan) => api.allotment.fetch(symbol, pan),
        label: (entry) => entryLabel(entry, confidentialMode.mask('pan', entry.pan)),
        onProgress: (p) => setProgress(p),
        onResults: (list, known) => {
          // Drawn in the same commit as the next progress step: one frame per answer. A transition here would
          // draw every answer twice, the progress first and the row later.
          setResults(list);
          if (known) setRegistrar((r) => r ?? known);
        },
        onFailure: (entry, error) => log.error(`Error fetching allotment for PAN ${loggedPan(entry.pan)}`, errorMessage(error)),
        cancelled,
      });
      if (!outcome) return;
      finish({ registrar: outcome.registrar ?? null, results: outcome.results, failed: outcome.failed }, outcome.checked);
    };

    check().catch((error: unknown) => {
      if (cancelled()) return;
      log.error('Error loading allotments:', errorMessage(error));
      setResults([]);
      setProgress(null);
      setLoading(false);
      showToast({ kind: 'error', message: 'Failed to load allotments. Please try again.', exclusive: true });
    });
    return () => {
      // Leaving the page or changing the choice ends this run at its next step.
      if (run.current === ticket) run.current += 1;
    };
  }, [ipo, scope, celebrateIfAllotted, showCheck]);

  useEffect(() => {
    if (sortedRows === null) return undefined;
    const frame = requestAnimationFrame(() => setSortedRows(null));
    return () => cancelAnimationFrame(frame);
  }, [sortedRows]);

  useEffect(() => {
    if (!summary) return;
    summaryDialog(summary.checked, summary.allotted);
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the summary is shown once
    setSummary(null);
  }, [summary]);

  const resetChoices = () => {
    setTab('all');
    setSearch('');
    setPage(1);
    setSelected(new Set());
    setManual('');
    setManualError('');
    setFailed(NO_PANS);
  };

  const updateCache = (change: (entry: CacheEntry) => CacheEntry) => {
    if (!ipo) return;
    const key = cacheKey(ipo.symbol, scope);
    const entry = cache.current.get(key);
    if (entry) cache.current.set(key, change(entry));
  };

  const retry = async (entry: PanEntry) => {
    if (!ipo || retrying.has(entry.pan)) return;
    const current = ipo;
    const ticket = run.current;
    setRetrying((s) => new Set(s).add(entry.pan));
    const shownPan = confidentialMode.mask('pan', entry.pan);
    try {
      const answer = await api.allotment.fetch(current.symbol, entry.pan);
      // Another IPO or user was chosen meanwhile: this answer belongs to a list no longer shown.
      if (run.current !== ticket) return;
      if (!answer.success || !answer.data) {
        stillNotRetrievedDialog(entry.nickname || confidentialMode.mask('name', entry.fullName) || shownPan, shownPan);
        return;
      }
      const data = answer.data;
      const added = resultsOfAnswer(data.allotments, entry, current, { nameFromEntry: true });
      const left = (list: readonly PanEntry[]) => list.filter((e) => e.pan.toUpperCase() !== entry.pan.toUpperCase());
      setRegistrar((r) => r ?? data.registrar ?? null);
      setResults((list) => mergeResults(list, added));
      setFailed(left);
      updateCache((c) => ({ registrar: c.registrar ?? data.registrar ?? null, results: mergeResults(c.results, added), failed: left(c.failed) }));
      if (added.some(isAllotted)) setCelebration((n) => n + 1);
    } catch (error) {
      log.error(`Error fetching allotment for PAN ${loggedPan(entry.pan)}`, errorMessage(error));
      retryFailedDialog(
        errorMessage(error, '') || `Could not check allotment for ${entryName({ ...entry, pan: shownPan })} (${shownPan}). Please try again shortly.`,
      );
    } finally {
      setRetrying((s) => {
        const next = new Set(s);
        next.delete(entry.pan);
        return next;
      });
    }
  };

  const checkManual = async () => {
    if (!ipo) return;
    const pan = manual.trim().toUpperCase();
    const problem = manualPanError(pan, results);
    if (problem) {
      setManualError(problem);
      return;
    }
    const current = ipo;
    const ticket = run.current;
    setManualBusy(true);
    setManualError('');
    try {
      const answer = await api.allotment.fetch(current.symbol, pan);
      if (run.current !== ticket) return;
      const notFound = `No application was found for PAN ${pan} in this IPO.`;
      if (!answer.success || !answer.data) {
        setManualError(answer.message || notFound);
        noApplicationDialog(pan);
        return;
      }
      if (answer.data.allotments.length === 0) {
        setManualError(notFound);
        noApplicationDialog(pan);
        return;
      }
      const added = resultsOfAnswer(answer.data.allotments, { pan, fullName: '', nickname: '' }, current);
      setResults((list) => mergeResults(list, added));
      updateCache((c) => ({ ...c, results: mergeResults(c.results, added) }));
      setManual('');
      const won = added.find(isAllotted);
      if (won) {
        setCelebration((n) => n + 1);
        manualFoundDialog(pan, won.allottedShares, current.displayName);
      } else {
        manualNotAllottedDialog(pan);
      }
    } catch (error) {
      const message = errorMessage(error, '') || 'Failed to check allotment for this PAN. Please try again.';
      setManualError(message);
      somethingWrongDialog(message);
    } finally {
      setManualBusy(false);
    }
  };

  const counts = useMemo(() => tabCounts(results), [results]);
  const visible = useMemo(() => visibleResults(results, tab, search), [results, tab, search]);
  const slice = pageOf(visible, page);
  const rows = sortedRows === null ? slice.items : slice.items.slice(0, sortedRows);
  const appNumbers = showsApplicationNumbers(registrar);
  const queueRunning = loading && progress !== null;

  const toggleOne = useCallback(
    (id: string) =>
      setSelected((s) => {
        const next = new Set(s);
        if (next.has(id)) next.delete(id);
        else next.add(id);
        return next;
      }),
    [],
  );

  const exportSelected = async () => {
    if (!ipo || selected.size === 0) return;
    try {
      const sheets = exportSheets(results, selected, appNumbers, (type, value) => confidentialMode.mask(type, value));
      const { allotmentWorkbook } = await import('./workbook');
      downloadBlob(await allotmentWorkbook(sheets), exportFileName(ipo.displayName));
    } catch (error) {
      log.error('Export failed:', errorMessage(error));
      showToast({ kind: 'error', message: 'Could not export the allotment results. Please try again.', exclusive: true });
    }
  };

  const itemProps = (r: AllotmentResult, index: number) => ({
    result: r,
    index,
    selected: selected.has(r.id),
    showApplicationNumber: appNumbers,
    onToggle: toggleOne,
    onDetails: setDetail,
  });
  const everySelected = allSelected(selected, visible);
  const selectedCount = [...selected].filter((id) => results.some((r) => r.id === id)).length;
  const exportButton = (
    <button type="button" className="allot-button allot-button--primary" disabled={selectedCount === 0} onClick={() => void exportSelected()}>
      Export Selected ({selectedCount})
    </button>
  );

  return (
    <div className="allot-page">
      <h1 className="allot-title">Allotment</h1>
      {filter.admin ? (
        <UserFilter
          label="Showing allotment data for:"
          filterTitle="Filter allotment data by user"
          resetTitle="Reset to My Data"
          selection={filter.selection}
          onChange={(next) => {
            filter.setSelection(next);
            setSelected(new Set());
            setPage(1);
          }}
          selectionName={selectionName(filter.selection, filter.currentUserId, users)}
          filtered={filter.filtered}
          onReset={() => {
            filter.setSelection(filter.currentUserId);
            setSelected(new Set());
            setPage(1);
          }}
        />
      ) : null}
      {initError ? (
        <div className="allot-error" role="alert">
          {initError}
        </div>
      ) : null}

      {ipos === null ? (
        <div className="allot-state">
          <span className="allot-spinner" aria-hidden="true" /> Loading IPOs...
        </div>
      ) : (
        <>
          {ipo ? (
            <div className="allot-tabs" role="tablist" aria-label="Allotment results">
              {tabs.map((t) => (
                <button
                  key={t}
                  type="button"
                  role="tab"
                  aria-selected={tab === t}
                  className={`allot-tab${tab === t ? ' allot-tab--active' : ''}`}
                  onClick={() => {
                    setTab(t);
                    setPage(1);
                  }}
                >
                  {tabLabels[t]} ({counts[t]})
                </button>
              ))}
            </div>
          ) : null}
          <IpoPicker
            ipos={ipos}
            selected={ipo}
            onSelect={(next) => {
              // The list closes in the click's own frame; the page for the new IPO is drawn as a transition.
              startTransition(() => {
                resetChoices();
                setIpo(next);
                // An IPO not checked yet opens on "Checking allotments..." in this same commit: left to the check's
                // effect, the page would first be drawn for one frame as an empty result list with the manual check.
                if (next !== ipo && !cache.current.has(cacheKey(next.symbol, scope))) showCheck(undefined, true);
              });
            }}
            onClear={() => {
              resetChoices();
              setIpo(null);
            }}
          />
          {queueRunning && progress ? <ProgressCard progress={progress} /> : null}
          {registrar && !loading ? <RegistrarCard registrar={registrar} /> : null}
          {!loading && failed.length ? <RetryCard failed={failed} retrying={retrying} onRetry={(e) => void retry(e)} /> : null}
          {ipo && !loading ? (
            <ManualCheck
              value={manual}
              error={manualError}
              busy={manualBusy}
              onChange={(value) => {
                setManual(value);
                setManualError('');
              }}
              onCheck={() => void checkManual()}
            />
          ) : null}

          <section className="allot-results" aria-label="Results">
            <Celebration play={celebration} />
            <div className="allot-results__head">
              <h2 className="allot-results__title">{ipo ? tabLabels[tab] : 'Allotment Results'}</h2>
              <div className="allot-search">
                <input
                  type="search"
                  value={search}
                  disabled={!ipo}
                  placeholder="Search by name, PAN, application no. or Demat ID..."
                  aria-label="Search results"
                  onChange={(event) => {
                    setSearch(event.target.value);
                    setPage(1);
                  }}
                />
              </div>
              <div className="allot-view-switch" role="group" aria-label="View">
                <button type="button" className="allot-icon-button" aria-pressed={view === 'grid'} aria-label="Grid view" title="Grid view" disabled={!ipo} onClick={() => setView('grid')}>
                  ▦
                </button>
                <button type="button" className="allot-icon-button" aria-pressed={view === 'list'} aria-label="List view" title="List view" disabled={!ipo} onClick={() => setView('list')}>
                  ☰
                </button>
              </div>
            </div>

            {!ipo ? (
              <EmptyResults title="Select an IPO to check the Allotment" search="" noSearchText="Once you select an IPO, its allotment details will appear here." />
            ) : loading && results.length === 0 ? (
              <div className="allot-state">
                <span className="allot-spinner" aria-hidden="true" /> Checking allotments...
              </div>
            ) : view === 'grid' ? (
              <>
                <div className="allot-select-bar">
                  <label>
                    <input type="checkbox" className="allot-check" checked={everySelected} onChange={() => setSelected(toggleAll(selected, visible))} />
                    {selectedCount ? `${String(selectedCount)} selected` : 'Select all'}
                  </label>
                  {exportButton}
                </div>
                {slice.items.length === 0 ? (
                  <EmptyResults title="No applications found" search={search} noSearchText="No applications available for the selected criteria." />
                ) : (
                  <div className="allot-grid">
                    {rows.map((r, i) => (
                      <ResultCard key={r.id} {...itemProps(r, i)} />
                    ))}
                  </div>
                )}
                <Pager slice={slice} onPage={setPage} />
              </>
            ) : (
              <>
                <div className="allot-select-bar">
                  <label>
                    <input type="checkbox" className="allot-check" checked={everySelected} onChange={() => setSelected(toggleAll(selected, visible))} />
                    Select All ({selectedCount} selected)
                  </label>
                  {exportButton}
                </div>
                <div className="allot-table-wrap">
                  <table className="allot-table">
                    <thead>
                      <tr>
                        <th scope="col">
                          <span className="allot-visually-hidden">Select</span>
                        </th>
                        <th scope="col">Applicant</th>
                        <th scope="col">Allotment</th>
                        <th scope="col">Notes</th>
                      </tr>
                    </thead>
                    <tbody>
                      {slice.items.length === 0 ? (
                        <tr>
                          <td colSpan={4}>
                            <EmptyResults title="No records found" search={search} noSearchText="No allotment data available for the selected criteria." />
                          </td>
                        </tr>
                      ) : (
                        rows.map((r, i) => <ResultRow key={r.id} {...itemProps(r, i)} />)
                      )}
                    </tbody>
                  </table>
                </div>
                <Pager slice={slice} onPage={setPage} filtered={search.trim() !== ''} always />
              </>
            )}
          </section>
        </>
      )}
      {detail ? <DetailDialog result={detail} showApplicationNumber={appNumbers} onClose={() => setDetail(null)} /> : null}
    </div>
  );
}
