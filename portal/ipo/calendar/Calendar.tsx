import { useEffect, useState } from 'react';
import {
  calendarPages,
  eventsOf,
  EVENTS_PER_PAGE,
  IPO_EVENTS,
  MARKET_EVENTS,
  pageGroups,
  tagTone,
  twoDigits,
  type CalendarTab,
} from './content';
import '../dashboard/dashboard.css';
import './calendar.css';

export const CALENDAR_LOADING_MS = 2000;

const TABS: [CalendarTab, string, number][] = [
  ['ipo', 'IPO Calendar', IPO_EVENTS.length],
  ['market', 'Stock Market Events', MARKET_EVENTS.length],
];

export function Calendar() {
  const [tab, setTab] = useState<CalendarTab>('ipo');
  const [page, setPage] = useState(1);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    const timer = setTimeout(() => setLoading(false), CALENDAR_LOADING_MS);
    return () => clearTimeout(timer);
  }, []);

  const events = eventsOf(tab);
  const pages = calendarPages(events.length);

  return (
    <div className="ipoc-page">
      <h1>Calendar &amp; Events</h1>
      <div className="ipod-tabs" role="tablist" aria-label="Calendars">
        {TABS.map(([value, label, count]) => (
          <button
            key={value}
            type="button"
            role="tab"
            aria-selected={value === tab}
            className={`ipod-tab${value === tab ? ' ipod-tab--active' : ''}`}
            onClick={() => {
              setTab(value);
              setPage(1);
            }}
          >
            {label} ({twoDigits(count)})
          </button>
        ))}
      </div>
      {loading ? (
        <div className="ipoc-loading" role="status">
          <span className="ipoc-spinner" aria-hidden="true" />
          Loading calendar...
        </div>
      ) : (
        <>
          {pageGroups(events, page).map((group, i) => (
            <section key={`${group.date}-${i}`} className="ipoc-group">
              <h2 className="ipod-section-title">
                {group.date} ({twoDigits(group.events.length)})
              </h2>
              <div className="ipod-table-wrap">
                <table className="ipod-table">
                  <thead>
                    <tr>
                      <th scope="col">Company Name</th>
                      <th scope="col">Status</th>
                    </tr>
                  </thead>
                  <tbody>
                    {group.events.map((event, j) => (
                      <tr key={j}>
                        <td>{event.company}</td>
                        <td>
                          <span className={`ipoc-tag ipoc-tag--${tagTone(event.type)}`}>{event.text}</span>
                        </td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              </div>
            </section>
          ))}
          {events.length > EVENTS_PER_PAGE && (
            <div className="ipoc-pager">
              <button type="button" disabled={page <= 1} onClick={() => setPage(page - 1)}>
                Previous
              </button>
              <button type="button" disabled={page >= pages} onClick={() => setPage(page + 1)}>
                Next
              </button>
            </div>
          )}
        </>
      )}
    </div>
  );
}
