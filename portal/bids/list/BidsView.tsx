// The bids page: IPOs with their bid counts, and for the chosen IPO its summary, totals, filters and bid cards,
// kept fresh by a 30-second poll that tells the user about every status change.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { api, logger, readSession, sessionStorageKeys, writeSession } from '../../core/api';
import { navigate } from '../../core/frame';
import { formatIndianNumber } from '../../core/format';
import { SearchIcon, UserFilter, useUserFilter } from '../../core/widgets';
import { boardOf, closingCountdownMs, isClosingWarning, marketNow, netTimeOffset, nextMarketWindow } from '../../ipo';
import type { BidCounts } from '../api';
import type { Bid } from '../model';
import { filterName, useUserList } from '../filterName';
import { allSyncKey, inCooldown, modificationOpen } from '../rules/actions';
import { bidTotals, changedIds, statusCounts, statusLabels, updatedAgo, type BidStatus } from '../rules/status';
import { askNotificationPermission, clearUnread, notify, showUnread } from './attention';
import { BidCard } from './BidCard';
import { cancelBid, changeUpi, exportBids, readAllCooldowns, readBidCooldowns, refreshAll, refreshBid } from './bidActions';
import { mergeIpos, shortDay, toBidsIpo, type BidsIpo } from './items';
import { reuseUnchanged } from './reuse';
import { MARK_BIDS_ANSWERED, MEASURE_BIDS_DRAWN, mark, measureDrawn } from '../perf';

const log = logger('');
const POLL_MS = 30_000;
const HIGHLIGHT_MS = 120_000;
const PAGE_SIZE = 10;
const rupees = (n: number): string => `₹${formatIndianNumber(n, 0, 0)}`;
const wide = (): boolean => window.innerWidth > 768;

type Tab = 'ALL' | BidStatus;
const tabs: Tab[] = ['ALL', 'SUCCESS', 'PENDING', 'FAILED', 'CANCELLED'];

function matches(bid: Bid, needle: string): boolean {
  if (!needle) return true;
  return [bid.applicantName, bid.applicantPan, bid.applicantDematNumber, bid.applicationNumber, bid.bidReference, bid.upiUsedForBid].some((v) => v.toLowerCase().includes(needle));
}

export function BidsView({ onApply }: { onApply: (ipo: BidsIpo) => void }) {
  const filter = useUserFilter();
  const users = useUserList(filter.admin);
  const scope = filter.admin ? filter.selection : filter.currentUserId;
  const [ipos, setIpos] = useState<BidsIpo[] | null>(null);
  const [closedLoading, setClosedLoading] = useState(true);
  const [counts, setCounts] = useState<BidCounts>({});
  const [chosenKey, setChosenKey] = useState<string | null>(null);
  const [bids, setBids] = useState<Bid[]>([]);
  const [loadingBids, setLoadingBids] = useState(false);
  const [syncedAt, setSyncedAt] = useState<number | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const [highlighted, setHighlighted] = useState<ReadonlySet<string>>(new Set());
  const [sideTab, setSideTab] = useState<'OPEN' | 'CLOSED'>('OPEN');
  const [sideSearch, setSideSearch] = useState('');
  const [search, setSearch] = useState('');
  const [tab, setTab] = useState<Tab>('ALL');
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [page, setPage] = useState(1);
  const [refreshingId, setRefreshingId] = useState<string | null>(null);
  const [refreshingAll, setRefreshingAll] = useState(false);
  const [bidCooldowns, setBidCooldowns] = useState(readBidCooldowns);
  const [allCooldowns, setAllCooldowns] = useState(readAllCooldowns);
  const [showList, setShowList] = useState(true);
  const remembered = useRef(new Map<string, string>());
  const unread = useRef(0);
  const request = useRef(0);
  const highlightTimers = useRef(new Map<string, ReturnType<typeof setTimeout>>());

  const chosen = useMemo(() => ipos?.find((i) => i.key === chosenKey) ?? null, [ipos, chosenKey]);
  const [dismissed, setDismissed] = useState(() => readSession(sessionStorageKeys.bidsPendingWindowNoticeDismissed));
  const [pendingFor, setPendingFor] = useState<string | null>(null);

  const reloadCounts = useCallback((user: string | null) => {
    Promise.all([api.bids.getCounts(user, 'Open'), api.bids.getCounts(user, 'Closed')]).then(
      ([a, b]) => setCounts({ ...a, ...b }),
      (e: unknown) => log.error('Error refreshing bid counts:', e),
    );
  }, []);

  const loadBids = useCallback(
    async (ipo: BidsIpo, user: string | null, silent: boolean) => {
      const ticket = ++request.current;
      if (!silent) {
        setLoadingBids(true);
        setBids([]);
      }
      try {
        const list = await api.bids.fetchAll(user, ipo.ipoId);
        if (ticket !== request.current) return;
        if (!silent) mark(MARK_BIDS_ANSWERED);
        const changed = changedIds(remembered.current, list);
        if (changed.length) {
          setHighlighted((prev) => new Set([...prev, ...changed]));
          for (const id of changed) {
            clearTimeout(highlightTimers.current.get(id));
            highlightTimers.current.set(
              id,
              setTimeout(() => {
                highlightTimers.current.delete(id);
                setHighlighted((prev) => {
                  const next = new Set(prev);
                  next.delete(id);
                  return next;
                });
              }, HIGHLIGHT_MS),
            );
          }
          if (document.hidden) {
            unread.current += changed.length;
            showUnread(unread.current);
            for (const bid of list.filter((b) => changed.includes(b.id))) {
              const label = statusLabels[bid.status];
              notify({
                title: `${bid.ipoName || 'IPO Bid'} — ${label}`,
                body: bid.message || bid.description || `Your bid status changed to ${label}.`,
                tag: `bid-${bid.id}`,
                icon: bid.ipoLogoUrl,
              });
            }
          }
        }
        remembered.current = new Map(list.map((b) => [b.id, b.latestStatus]));
        setBids((prev) => reuseUnchanged(prev, list));
        setSyncedAt(Date.now());
        setCounts((c) => (c[ipo.key] === list.length ? c : { ...c, [ipo.key]: list.length }));
      } catch (e) {
        // A failed poll keeps the list on screen; the next poll tries again.
        log.error('Error fetching bids:', e);
        if (!silent && ticket === request.current) setBids([]);
      } finally {
        if (!silent && ticket === request.current) setLoadingBids(false);
      }
    },
    [],
  );

  // First load: open IPOs and their counts, then the closed ones.
  useEffect(() => {
    let current = true;
    const at = marketNow();
    Promise.all([
      api.ipo.fetchActive(100, 0, 'Open'),
      api.bids.getCounts(scope, 'Open').catch((e: unknown) => {
        log.error('Error fetching open bid counts:', e);
        return {};
      }),
    ]).then(
      ([records, openCounts]) => {
        if (!current) return;
        const items = records.map((r) => toBidsIpo(r, at)).filter((i): i is BidsIpo => i !== undefined);
        const list = mergeIpos(items.filter((i) => i.status !== 'CLOSED'), items.filter((i) => i.status === 'CLOSED'));
        setIpos(list);
        setCounts((c) => ({ ...c, ...openCounts }));
        const first = list.find((i) => i.status === 'OPEN');
        if (first && wide()) {
          setChosenKey(first.key);
          void loadBids(first, scope, false);
        }
        Promise.all([api.ipo.fetchClosed(1000, 0), api.bids.getCounts(scope, 'Closed').catch(() => ({}))]).then(
          ([closed, closedCounts]) => {
            if (!current) return;
            const more = closed.map((r) => toBidsIpo(r, at, true)).filter((i): i is BidsIpo => i !== undefined);
            setIpos((prev) => mergeIpos(prev ?? [], more));
            setCounts((c) => ({ ...c, ...closedCounts }));
            setClosedLoading(false);
            const firstClosed = more[0];
            if (!first && firstClosed && wide()) {
              setChosenKey((k) => k ?? firstClosed.key);
              void loadBids(firstClosed, scope, false);
            }
          },
          (e: unknown) => {
            log.error('Error loading closed IPOs:', e);
            if (current) setClosedLoading(false);
          },
        );
      },
      (e: unknown) => {
        log.error('Error loading IPOs:', e);
        if (current) setIpos([]);
      },
    );
    return () => {
      current = false;
    };
    // The filter's own effect reloads counts; this runs once.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // The poll of the chosen IPO's bids (the first, visible load is made where the IPO or the user is chosen).
  useEffect(() => {
    if (!chosen) return;
    const poll = () => void loadBids(chosen, scope, true);
    let timer = setInterval(poll, POLL_MS);
    const onVisibility = () => {
      if (document.hidden) return;
      unread.current = 0;
      clearUnread();
      clearInterval(timer);
      poll();
      timer = setInterval(poll, POLL_MS);
    };
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      clearInterval(timer);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [chosen, scope, loadBids]);

  useEffect(() => {
    askNotificationPermission();
    const clock = setInterval(() => setNow(Date.now()), 10_000);
    const timers = highlightTimers.current;
    return () => {
      clearInterval(clock);
      for (const t of timers.values()) clearTimeout(t);
      unread.current = 0;
      clearUnread();
    };
  }, []);

  // `now` ticks on this machine's clock, which the cooldowns and "Updated" are kept in; the market hours and the
  // modification cut-off are read on the service's clock, as everywhere else, so a wrong local clock moves neither.
  const marketNowValue = marketNow(now + netTimeOffset());
  // The market-window notice: a pending bid on an open IPO while the exchange takes no bids.
  const windowText = nextMarketWindow(marketNowValue);
  const openWithBids = useMemo(() => (ipos ?? []).filter((i) => i.status === 'OPEN' && (counts[i.key] ?? 0) > 0).map((i) => i.ipoId).join(','), [ipos, counts]);
  useEffect(() => {
    if (!windowText || !openWithBids || dismissed === windowText) return;
    let current = true;
    Promise.all(openWithBids.split(',').map((id) => api.bids.fetchAll(scope, id).catch(() => [] as Bid[]))).then((lists) => {
      // Answers that arrive after the inputs changed are dropped by `current`.
      if (current) setPendingFor(lists.some((l) => l.some((b) => b.status === 'PENDING')) ? windowText : null);
    });
    return () => {
      current = false;
    };
  }, [windowText, openWithBids, scope, dismissed]);
  const notice = windowText && openWithBids && pendingFor === windowText && dismissed !== windowText ? windowText : null;

  const choose = (item: BidsIpo) => {
    setChosenKey(item.key);
    setSearch('');
    setTab('ALL');
    setSelected(new Set());
    setPage(1);
    setShowList(false);
    void loadBids(item, scope, false);
  };

  const cardsShown = !loadingBids && bids.length > 0;
  useLayoutEffect(() => {
    if (cardsShown) measureDrawn(MEASURE_BIDS_DRAWN, MARK_BIDS_ANSWERED);
  }, [cardsShown, bids]);

  const counted = useMemo(() => statusCounts(bids), [bids]);
  const totals = useMemo(() => bidTotals(bids), [bids]);
  const needle = search.trim().toLowerCase();
  const visible = useMemo(() => bids.filter((b) => (tab === 'ALL' || b.status === tab) && matches(b, needle)), [bids, tab, needle]);
  const pages = Math.max(1, Math.ceil(visible.length / PAGE_SIZE));
  const currentPage = Math.min(page, pages);
  const shown = visible.slice((currentPage - 1) * PAGE_SIZE, currentPage * PAGE_SIZE);
  const visibleSelected = visible.filter((b) => selected.has(b.id));
  const allVisibleSelected = visible.length > 0 && visibleSelected.length === visible.length;

  const ipoOpen = chosen?.status === 'OPEN';
  const modifiable = chosen ? modificationOpen(ipoOpen, chosen.lastDayStart, marketNowValue) : false;
  const closingSoon = chosen ? isClosingWarning(closingCountdownMs({ biddingEndDate: chosen.closeDate, board: boardOf(chosen.type === 'SME' ? 'SME' : ''), dailyEndTime: chosen.dailyEndTime }, marketNowValue)) : false;
  const allKey = chosen ? allSyncKey(scope, chosen.ipoId) : '';
  const showRefreshAll = Boolean(chosen && ipoOpen && scope !== null && bids.length > 0 && (filter.admin || !inCooldown(allCooldowns, allKey, now)));

  const onToggle = useCallback((id: string) => {
    setSelected((prev) => {
      const next = new Set(prev);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  }, []);
  const onRefresh = useCallback(
    (bid: Bid) => {
      if (refreshingId === bid.id) return;
      setRefreshingId(bid.id);
      void refreshBid(bid, chosen?.symbol || bid.ipoSymbol).then((ok) => {
        setRefreshingId(null);
        if (ok && chosen) {
          setBidCooldowns(readBidCooldowns());
          void loadBids(chosen, scope, true);
        }
      });
    },
    [refreshingId, loadBids, chosen, scope],
  );
  const onCancel = useCallback(
    (bid: Bid) => {
      void cancelBid(bid).then((ok) => {
        if (ok && chosen) void loadBids(chosen, scope, false);
      });
    },
    [loadBids, chosen, scope],
  );
  const onChangeUpi = useCallback(
    (bid: Bid) => {
      void changeUpi(bid, closingSoon).then((ok) => {
        if (ok && chosen) void loadBids(chosen, scope, false);
      });
    },
    [loadBids, closingSoon, chosen, scope],
  );

  const sideItems = (ipos ?? []).filter((i) => i.status === sideTab && [i.displayName, i.name, i.symbol].some((v) => v.toLowerCase().includes(sideSearch.trim().toLowerCase())));
  const countText = (n: number) => (n > 0 ? `${n} ${n === 1 ? 'Bid' : 'Bids'}` : 'No Bids');

  return (
    <div className="bids-page">
      {filter.admin ? (
        <UserFilter
          label="Showing bids for:"
          filterTitle="Filter bids by user"
          resetTitle="Reset to My Bids"
          selection={filter.selection}
          onChange={(next) => {
            filter.setSelection(next);
            setSelected(new Set());
            reloadCounts(next);
            if (chosen) void loadBids(chosen, next, false);
          }}
          selectionName={filterName(filter.selection, filter.currentUserId, users)}
          filtered={filter.filtered}
          onReset={() => {
            filter.setSelection(filter.currentUserId);
            reloadCounts(filter.currentUserId);
            if (chosen) void loadBids(chosen, filter.currentUserId, false);
          }}
        />
      ) : null}
      {notice ? (
        <div className="bids-window-notice" role="status">
          <div>
            <strong>Bidding window is currently closed</strong>
            <p>You have a pending bid in an open IPO — it'll be sent for processing once the market's bidding window reopens {notice}.</p>
          </div>
          <button
            type="button"
            title="Dismiss"
            aria-label="Dismiss"
            onClick={() => {
              writeSession(sessionStorageKeys.bidsPendingWindowNoticeDismissed, notice);
              setDismissed(notice);
            }}
          >
            ×
          </button>
        </div>
      ) : null}
      <h1 className="bids-title">IPO Bids</h1>
      {ipos === null ? (
        <div className="bids-state" role="status">
          <span className="bids-spinner" aria-hidden="true" /> Loading IPO List...
        </div>
      ) : (
        <div className={`bids-layout${showList ? '' : ' bids-layout--details'}`}>
          <aside className="bids-side" aria-label="IPO list">
            <label className="bids-search">
              <SearchIcon size={14} />
              <input type="search" placeholder="Search IPOs..." aria-label="Search IPOs" value={sideSearch} onChange={(e) => setSideSearch(e.target.value)} />
            </label>
            <div className="bids-side__tabs" role="tablist">
              {(['OPEN', 'CLOSED'] as const).map((t) => (
                <button key={t} type="button" role="tab" aria-selected={sideTab === t} className={sideTab === t ? 'bids-tab bids-tab--active' : 'bids-tab'} onClick={() => setSideTab(t)}>
                  {t === 'OPEN' ? 'Ongoing' : 'Closed'}
                </button>
              ))}
            </div>
            <ul className="bids-side__list">
              {sideItems.length === 0 ? (
                <li className="bids-muted">{sideTab === 'CLOSED' && closedLoading ? 'Loading closed IPOs...' : sideTab === 'OPEN' ? 'No ongoing IPOs found' : 'No closed IPOs found'}</li>
              ) : (
                sideItems.map((item) => (
                  <li key={item.key}>
                    <button type="button" className={`bids-side__item${item.key === chosenKey ? ' bids-side__item--active' : ''}`} onClick={() => choose(item)}>
                      <span className="bids-logo" aria-hidden="true">
                        {item.logoUrl ? <img src={item.logoUrl} alt="" /> : item.name.charAt(0)}
                      </span>
                      <span className="bids-side__text">
                        <strong>{item.displayName}</strong>
                        <span className="bids-muted">
                          <span className="bids-count">{countText(counts[item.key] ?? 0)}</span> · {item.type === 'SME' ? 'SME' : 'Mainboard'} · {item.priceBand}
                        </span>
                      </span>
                    </button>
                  </li>
                ))
              )}
            </ul>
          </aside>
          <section className="bids-main" aria-label="Bids of the chosen IPO">
            <button type="button" className="bids-back bids-back--narrow" onClick={() => setShowList(true)}>
              Back to IPO List
            </button>
            {!chosen ? (
              <div className="bids-state">
                <strong>No IPO Selected</strong>
                <p>Please select an IPO from the sidebar list to view bids placed by users.</p>
              </div>
            ) : (
              <>
                <div className="bids-summary">
                  <span className="bids-logo" aria-hidden="true">
                    {chosen.logoUrl ? <img src={chosen.logoUrl} alt="" /> : chosen.name.charAt(0)}
                  </span>
                  <div className="bids-summary__name">
                    <button type="button" className="bids-link bids-summary__title" title={`View details for ${chosen.name}`} onClick={() => navigate({ page: 'ipo-details', navItem: 'bids', ipoData: { symbol: chosen.symbol, name: chosen.name } })}>
                      {chosen.displayName}
                    </button>
                    <span className={`bids-pill bids-pill--${chosen.status.toLowerCase()}`}>{chosen.status === 'OPEN' ? 'Open' : chosen.status === 'CLOSED' ? 'Closed' : 'Upcoming'}</span>
                    <span className="bids-pill">{chosen.type === 'SME' ? 'SME' : 'Mainboard'}</span>
                    <span className="bids-pill">{chosen.exchange || 'NSE'}</span>
                  </div>
                  {ipoOpen ? (
                    <button type="button" className="apply-button" onClick={() => onApply(chosen)}>
                      Apply Now
                    </button>
                  ) : null}
                  <dl className="bids-summary__figures">
                    <div>
                      <dt>Price Range</dt>
                      <dd>{chosen.priceBand}</dd>
                    </div>
                    <div>
                      <dt>Lot Size</dt>
                      <dd>{chosen.minBidQuantity !== '—' ? `${chosen.minBidQuantity} Shares` : '—'}</dd>
                    </div>
                    <div>
                      <dt>Bidding Period</dt>
                      <dd>{shortDay(chosen.openDate) && shortDay(chosen.closeDate) ? `${shortDay(chosen.openDate)} - ${shortDay(chosen.closeDate)}` : '—'}</dd>
                    </div>
                  </dl>
                </div>
                {bids.length > 0 ? (
                  <dl className="bids-totals">
                    <div>
                      <dt>Total Investment</dt>
                      <dd>{rupees(totals.totalInvestment)}</dd>
                    </div>
                    <div>
                      <dt>Funds Blocked</dt>
                      <dd>{rupees(totals.fundsBlocked)}</dd>
                    </div>
                    <div>
                      <dt>Success Rate</dt>
                      <dd>{totals.successRate}%</dd>
                    </div>
                  </dl>
                ) : null}
                <div className="bids-list-head">
                  <h2>Your Placed Bids</h2>
                  <span className="bids-muted">{syncedAt !== null ? updatedAgo(now - syncedAt) : ''}</span>
                  {showRefreshAll && scope !== null ? (
                    <button
                      type="button"
                      className="bids-action"
                      title="Refresh all bid statuses for this IPO from the exchange"
                      disabled={refreshingAll}
                      onClick={() => {
                        setRefreshingAll(true);
                        void refreshAll(chosen, scope, filter.admin ? `${filterName(filter.selection, filter.currentUserId, users)}'s` : 'your', filter.admin).then((ok) => {
                          setRefreshingAll(false);
                          if (ok) {
                            setAllCooldowns(readAllCooldowns());
                            void loadBids(chosen, scope, true);
                          }
                        });
                      }}
                    >
                      {refreshingAll ? 'Refreshing...' : 'Refresh All Bids'}
                    </button>
                  ) : null}
                </div>
                {ipoOpen ? <p className="bids-note">Bid modification and cancellation are allowed until 4:50 PM IST on the last day of bidding.</p> : null}
                {loadingBids ? (
                  <div className="bids-state" role="status">
                    <span className="bids-spinner" aria-hidden="true" /> Loading placed bids...
                  </div>
                ) : bids.length === 0 ? (
                  <div className="bids-state">
                    <p>No bids have been placed for this IPO under the selected user scope.</p>
                    {ipoOpen && scope === filter.currentUserId ? (
                      <button type="button" className="apply-button" onClick={() => onApply(chosen)}>
                        Apply Now
                      </button>
                    ) : null}
                  </div>
                ) : (
                  <>
                    <div className="bids-filters">
                      <label className="bids-search">
                        <SearchIcon size={14} />
                        <input
                          type="search"
                          aria-label="Search bids"
                          placeholder="Search bids by applicant, PAN, demat, application no, UPI..."
                          value={search}
                          onChange={(e) => {
                            setSearch(e.target.value);
                            setPage(1);
                          }}
                        />
                      </label>
                      <div className="bids-status-tabs" role="tablist">
                        {tabs.map((t) => (
                          <button
                            key={t}
                            type="button"
                            role="tab"
                            aria-selected={tab === t}
                            className={tab === t ? 'bids-tab bids-tab--active' : 'bids-tab'}
                            onClick={() => {
                              setTab(t);
                              setPage(1);
                            }}
                          >
                            {t === 'ALL' ? 'All' : statusLabels[t]} ({counted[t]})
                          </button>
                        ))}
                      </div>
                      <label className="apply-check">
                        <input
                          type="checkbox"
                          checked={allVisibleSelected}
                          onChange={() =>
                            setSelected((prev) => {
                              const next = new Set(prev);
                              for (const b of visible) {
                                if (allVisibleSelected) next.delete(b.id);
                                else next.add(b.id);
                              }
                              return next;
                            })
                          }
                        />
                        Select All ({bids.filter((b) => selected.has(b.id)).length} selected)
                      </label>
                      <button
                        type="button"
                        className="bids-action"
                        disabled={selected.size === 0}
                        onClick={() => {
                          const chosenBids = bids.filter((b) => selected.has(b.id));
                          exportBids(chosen, chosenBids, chosenBids.length === bids.length);
                        }}
                      >
                        Export Selected
                      </button>
                    </div>
                    {visible.length === 0 ? (
                      <p className="bids-state">No bids match your search or status filter criteria.</p>
                    ) : (
                      <div className="bids-cards">
                        {shown.map((bid) => (
                          <BidCard
                            key={bid.id}
                            bid={bid}
                            selected={selected.has(bid.id)}
                            highlighted={highlighted.has(bid.id)}
                            modifiable={modifiable}
                            ipoOpen={ipoOpen}
                            showReveal={filter.admin && scope === null}
                            refreshHidden={inCooldown(bidCooldowns, bid.id, now)}
                            refreshing={refreshingId === bid.id}
                            onToggle={onToggle}
                            onRefresh={onRefresh}
                            onCancel={onCancel}
                            onChangeUpi={onChangeUpi}
                          />
                        ))}
                      </div>
                    )}
                    {pages > 1 ? (
                      <div className="bids-pager">
                        <button type="button" disabled={currentPage <= 1} onClick={() => setPage(currentPage - 1)}>
                          Prev
                        </button>
                        Page {currentPage} of {pages}
                        <button type="button" disabled={currentPage >= pages} onClick={() => setPage(currentPage + 1)}>
                          Next
                        </button>
                      </div>
                    ) : null}
                  </>
                )}
              </>
            )}
          </section>
        </div>
      )}
    </div>
  );
}
