import { TABS, TAB_NAME, sortOptions, type BoardFilter, type Tab, type TabCounts, type View } from './model';

interface TabsProps {
  tab: Tab;
  counts: TabCounts;
  onTab: (tab: Tab) => void;
}

export function Tabs({ tab, counts, onTab }: TabsProps) {
  return (
    <div className="ipod-tabs" role="tablist" aria-label="IPO lists" data-tour="dashboard-tabs">
      {TABS.map((t) => (
        <button
          key={t}
          type="button"
          role="tab"
          aria-selected={t === tab}
          className={`ipod-tab${t === tab ? ' ipod-tab--active' : ''}`}
          onClick={() => onTab(t)}
        >
          {TAB_NAME[t]} IPO ({counts[t]})
        </button>
      ))}
    </div>
  );
}

const BOARDS: [BoardFilter, string][] = [
  ['all', 'All'],
  ['MAIN', 'Mainboard'],
  ['SME', 'SME'],
];

export function BoardSwitch({
  board,
  counts,
  onBoard,
}: {
  board: BoardFilter;
  counts: Record<BoardFilter, number>;
  onBoard: (board: BoardFilter) => void;
}) {
  return (
    <div className="ipod-boards" role="group" aria-label="Board">
      {BOARDS.map(([value, label]) => (
        <button
          key={value}
          type="button"
          aria-pressed={value === board}
          className={`ipod-pill${value === board ? ' ipod-pill--active' : ''}`}
          onClick={() => onBoard(value)}
        >
          {label} ({counts[value]})
        </button>
      ))}
    </div>
  );
}

interface ControlsProps {
  title: string;
  tab: Tab;
  search: string;
  sort: string;
  view: View;
  onSearch: (text: string) => void;
  onSort: (choice: string) => void;
  onView: (view: View) => void;
}

export function ControlsRow({ title, tab, search, sort, view, onSearch, onSort, onView }: ControlsProps) {
  return (
    <div className="ipod-controls">
      <h2 className="ipod-section-title">{title}</h2>
      <div className="ipod-control-group" data-tour="dashboard-search">
        <label className="ipod-search">
          <svg viewBox="0 0 24 24" width="16" height="16" aria-hidden="true">
            <circle cx="11" cy="11" r="7" fill="none" stroke="currentColor" strokeWidth="2" />
            <path d="M20 20l-3.5-3.5" stroke="currentColor" strokeWidth="2" strokeLinecap="round" />
          </svg>
          <input
            type="search"
            placeholder="Search IPOs..."
            aria-label="Search IPOs"
            value={search}
            onChange={(e) => onSearch(e.target.value)}
          />
        </label>
        <select className="ipod-sort" aria-label="Sort IPOs" value={sort} onChange={(e) => onSort(e.target.value)}>
          {sortOptions(tab).map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </select>
        <div className="ipod-view-switch" role="group" aria-label="View">
          <button
            type="button"
            aria-pressed={view === 'grid'}
            aria-label="Grid view"
            title="Grid view"
            onClick={() => onView('grid')}
          >
            <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
              <path d="M1 1h6v6H1zM9 1h6v6H9zM1 9h6v6H1zM9 9h6v6H9z" fill="currentColor" />
            </svg>
          </button>
          <button
            type="button"
            aria-pressed={view === 'list'}
            aria-label="List view"
            title="List view"
            onClick={() => onView('list')}
          >
            <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
              <path d="M1 2h14v2H1zM1 7h14v2H1zM1 12h14v2H1z" fill="currentColor" />
            </svg>
          </button>
        </div>
      </div>
    </div>
  );
}

export function Pager({
  text,
  page,
  pages,
  onPage,
}: {
  text: string;
  page: number;
  pages: number;
  onPage: (page: number) => void;
}) {
  return (
    <div className="ipod-footer">
      <span>{text}</span>
      <div className="ipod-pager">
        <span>
          Page {page} of {pages}
        </span>
        <button type="button" aria-label="Previous page" disabled={page <= 1} onClick={() => onPage(page - 1)}>
          ←
        </button>
        <button type="button" aria-label="Next page" disabled={page >= pages} onClick={() => onPage(page + 1)}>
          →
        </button>
      </div>
    </div>
  );
}
