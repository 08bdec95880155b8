import { startTransition, useCallback, useEffect, useLayoutEffect, useMemo, useState } from 'react';
import { isAdmin } from '../../core/api';
import type { IpoCard } from '../rules';
import { applyFor } from './actions';
import { BoardSwitch, ControlsRow, Pager, Tabs } from './Controls';
import { IpoGridCard } from './IpoGridCard';
import { IpoTable } from './IpoTable';
import {
  autoSwitchTab,
  boardCounts,
  clampPage,
  effectiveSort,
  emptySubtitle,
  filterCards,
  footerText,
  nextHeaderSort,
  pageCount,
  ROWS_PER_PAGE,
  sectionTitle,
  sortCards,
  tabCards,
  tabCounts,
  type BoardFilter,
  type Metric,
  type Tab,
  type View,
} from './model';
import { markKeystroke, measureDrawn } from './perf';
import { EmptyState, LoadError, NotYetOpenDialog, Skeletons, StaleNotice, StoreBadges } from './States';
import { useDashboardData } from './useDashboardData';
import './dashboard.css';

const initialView = (): View => (window.innerWidth <= 1024 ? 'grid' : 'list');

/** Unique React keys even when a list repeats an id. */
function withKeys(cards: IpoCard[]): [string, IpoCard][] {
  const seen = new Map<string, number>();
  return cards.map((card) => {
    const n = seen.get(card.id) ?? 0;
    seen.set(card.id, n + 1);
    return [n === 0 ? card.id : `${card.id}#${n}`, card];
  });
}

// The first two rows of cards: what a screen shows and the row below it; the rest follow in the next
// frames. A card is taller than half a screen, so more would only be drawn off screen while the user waits.
const FIRST_CARDS = 4;
// Cards added in each following frame.
const MORE_CARDS = 8;

/** How many cards of a new list to draw at once: no more than were on screen, and at least a screenful. */
const firstSlice = (previousCount: number, length: number): number =>
  Math.max(FIRST_CARDS, Math.min(previousCount, length));

/**
 * Every card of the tab, drawn in slices: the first screenful at once and the rest in the following
 * frames, so a long list never holds up the first paint or a keystroke. A list that changes (a status
 * refresh, a narrower search) keeps the cards already drawn, so nothing on screen is drawn anew.
 */
function Grid({ cards, admin, onApply }: { cards: IpoCard[]; admin: boolean; onApply: (card: IpoCard) => void }) {
  const [shown, setShown] = useState({ cards, count: FIRST_CARDS });
  const count = shown.cards === cards ? shown.count : firstSlice(shown.count, cards.length);
  if (shown.cards !== cards) setShown({ cards, count });
  useEffect(() => {
    if (count >= cards.length) return;
    const frame = requestAnimationFrame(() =>
      startTransition(() => setShown((s) => (s.cards === cards ? { cards, count: s.count + MORE_CARDS } : s))),
    );
    return () => cancelAnimationFrame(frame);
  }, [cards, count]);
  return (
    <div className="ipod-grid">
      {withKeys(cards.slice(0, count)).map(([key, card], i) => (
        <IpoGridCard key={key} card={card} index={i} admin={admin} onApply={onApply} />
      ))}
    </div>
  );
}

export function Dashboard() {
  const { active, closed, loading, error, staleError, retry } = useDashboardData();
  const [tab, setTab] = useState<Tab>('open');
  const [board, setBoard] = useState<BoardFilter>('all');
  const [search, setSearch] = useState('');
  const [sort, setSort] = useState('default');
  const [view, setView] = useState<View>(initialView);
  const [page, setPage] = useState(1);
  const [notOpen, setNotOpen] = useState<IpoCard | null>(null);
  const [admin] = useState(isAdmin);
  const [loadSeen, setLoadSeen] = useState(false);

  const counts = useMemo(() => {
    const c = tabCounts(active, closed);
    return error ? { ...c, open: 0, upcoming: 0 } : c;
  }, [active, closed, error]);

  // After the first load the open tab gives way to the upcoming one when nothing is open.
  if (!loading && !loadSeen) {
    setLoadSeen(true);
    if (tab === 'open') setTab(autoSwitchTab('open', counts));
  }

  const chooseTab = (t: Tab) => {
    setTab(loading ? t : autoSwitchTab(t, counts));
    setSort('default');
    setPage(1);
  };
  const chooseBoard = (b: BoardFilter) => {
    setBoard(b);
    setPage(1);
  };
  const chooseSearch = (text: string) => {
    markKeystroke();
    setSearch(text);
    setPage(1);
  };
  const chooseSort = (choice: string) => {
    setSort(choice);
    setPage(1);
  };
  const chooseView = (v: View) => {
    setView(v);
    setPage(1);
  };
  const sortByHeader = (metric: Metric) => chooseSort(nextHeaderSort(effectiveSort(tab, sort), metric));

  const onApply = useCallback((card: IpoCard) => {
    if (card.status === 'UPCOMING') setNotOpen(card);
    else applyFor(card);
  }, []);
  const closeDialog = useCallback(() => setNotOpen(null), []);

  const inTab = useMemo(() => tabCards(tab, active, closed), [tab, active, closed]);
  const perBoard = useMemo(() => boardCounts(inTab), [inTab]);
  const filtered = useMemo(() => filterCards(inTab, board, search), [inTab, board, search]);
  const sorted = useMemo(() => sortCards(filtered, tab, sort), [filtered, tab, sort]);
  const shownSort = effectiveSort(tab, sort);
  const currentPage = clampPage(page, sorted.length);
  const pages = pageCount(sorted.length);
  const visible = useMemo(
    () => (view === 'list' ? sorted.slice((currentPage - 1) * ROWS_PER_PAGE, currentPage * ROWS_PER_PAGE) : sorted),
    [view, sorted, currentPage],
  );

  const hasActive = active.length > 0;
  useLayoutEffect(() => {
    if (hasActive) measureDrawn('list');
  }, [hasActive]);
  useLayoutEffect(() => {
    measureDrawn('keystroke');
  }, [search]);

  let body;
  if (loading) body = <Skeletons />;
  else if (error) body = <LoadError text={error} onRetry={retry} />;
  else if (sorted.length === 0) body = <EmptyState subtitle={emptySubtitle(tab, board)} />;
  else if (view === 'grid') {
    body = <Grid cards={visible} admin={admin} onApply={onApply} />;
  } else {
    body = (
      <>
        <IpoTable cards={visible} tab={tab} sort={shownSort} admin={admin} onSort={sortByHeader} onApply={onApply} />
        <Pager text={footerText(currentPage, sorted.length, search)} page={currentPage} pages={pages} onPage={setPage} />
      </>
    );
  }

  return (
    <div className="ipod-page">
      <header className="ipod-header">
        <h1>IPO Dashboard</h1>
        <StoreBadges />
      </header>
      <Tabs tab={tab} counts={counts} onTab={chooseTab} />
      <BoardSwitch board={board} counts={perBoard} onBoard={chooseBoard} />
      <ControlsRow
        title={sectionTitle(tab, board, sorted.length)}
        tab={tab}
        search={search}
        sort={shownSort}
        view={view}
        onSearch={chooseSearch}
        onSort={chooseSort}
        onView={chooseView}
      />
      {staleError && !error && <StaleNotice text={staleError} onRetry={retry} />}
      {body}
      <NotYetOpenDialog card={notOpen} onClose={closeDialog} />
    </div>
  );
}
