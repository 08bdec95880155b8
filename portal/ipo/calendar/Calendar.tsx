import { useMemo, useState } from 'react';
import { DAY_MS, marketNow } from '../rules';
import { AddToCalendar } from './AddToCalendar';
import { calendarPages, EVENTS_PER_PAGE, pageGroups, tagTone, twoDigits, type CalendarTab } from './content';
import { calendarEvents } from './events';
import { useCalendarData } from './useCalendarData';
import '../dashboard/dashboard.css';
import './calendar.css';

/** How far back closed IPOs' dates are still listed. */
export const RECENT_DAYS = 7;

export function Calendar() {
  const { records, loading, error, retry } = useCalendarData();
  const [tab, setTab] = useState<CalendarTab>('ipo');
  const [chosenPage, setPage] = useState<number | undefined>();

  const { ipoEvents, todayPage } = useMemo(() => {
    const today = Math.floor(marketNow() / DAY_MS) * DAY_MS;
    const list = calendarEvents(records, today - RECENT_DAYS * DAY_MS);
    // The calendar opens on the page holding today's (or the next) events; recent days are a page back.
    const next = list.findIndex((e) => e.at >= today);
    return { ipoEvents: list, todayPage: next < 0 ? 1 : Math.floor(next / EVENTS_PER_PAGE) + 1 };
  }, [records]);
  // The service has no market-wide events (bonus issues, results) yet; the tab stays, empty.
  const events = tab === 'ipo' ? ipoEvents : [];
  const pages = calendarPages(events.length);
  const page = Math.min(chosenPage ?? (tab === 'ipo' ? todayPage : 1), pages);
  const tabs: [CalendarTab, string, number][] = [
    ['ipo', 'IPO Calendar', ipoEvents.length],
    ['market', 'Stock Market Events', 0],
  ];

  let body;
  if (loading) {
    body = (
      <div className="ipoc-loading" role="status">
        <span className="ipoc-spinner" aria-hidden="true" />
        Loading calendar...
      </div>
    );
  } else if (error) {
    body = (
      <div className="ipod-error" role="alert">
        <p>{error}</p>
        <button type="button" className="ipod-btn ipod-btn--ghost" onClick={retry}>
          Retry
        </button>
      </div>
    );
  } else if (events.length === 0) {
    body = (
      <p className="ipoc-empty">
        {tab === 'ipo' ? 'No IPO dates in the coming days.' : 'No stock market events to show.'}
      </p>
    );
  } else {
    body = (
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
                    <th scope="col">
                      <span className="ipoc-visually-hidden">Calendar</span>
                    </th>
                  </tr>
                </thead>
                <tbody>
                  {group.events.map((event, j) => (
                    <tr key={j}>
                      <td>{event.company}</td>
                      <td>
                        <span className={`ipoc-tag ipoc-tag--${tagTone(event.type)}`}>{event.text}</span>
                      </td>
                      <td className="ipoc-add-cell">
                        <AddToCalendar record={event.record} label={`Add ${event.company} to calendar`} />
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
    );
  }

  return (
    <div className="ipoc-page">
      <h1>Calendar &amp; Events</h1>
      <div className="ipod-tabs" role="tablist" aria-label="Calendars">
        {tabs.map(([value, label, count]) => (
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
            {label} ({twoDigits(loading ? 0 : count)})
          </button>
        ))}
      </div>
      {body}
    </div>
  );
}
