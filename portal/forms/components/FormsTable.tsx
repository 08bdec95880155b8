// "Form Details": the forms of the chosen IPO and kind, searchable by user name, 25 to a page.
import { useState } from 'react';
import { CloseIcon, MaskedValue, SearchIcon, useConfidentialMode } from '../../core/widgets';
import { rupeeFigure } from '../rules/bid';
import { rowAmount, rowQuantity, rowTime, searchRows, type FormRow } from '../rules/forms';

export const rowsPerPage = 25;

export interface FormsTableProps {
  rows: readonly FormRow[];
  busyId: string;
  onEdit: (row: FormRow) => void;
  onDownload: (row: FormRow) => void;
}

export function FormsTable({ rows, busyId, onEdit, onDownload }: FormsTableProps) {
  const mode = useConfidentialMode();
  const [search, setSearch] = useState('');
  const [page, setPage] = useState(0);
  const found = searchRows(rows, search);
  const pages = Math.max(1, Math.ceil(found.length / rowsPerPage));
  const current = Math.min(page, pages - 1);
  const shown = found.slice(current * rowsPerPage, (current + 1) * rowsPerPage);
  const searching = search.trim() !== '';

  const changeSearch = (text: string) => {
    setSearch(text);
    setPage(0);
  };

  return (
    <section className="fp-section">
      <h2 className="fp-section__title">Form Details</h2>
      <div className="fp-search">
        <SearchIcon size={16} />
        <input type="search" placeholder="Search by User..." aria-label="Search by User" value={search} onChange={(e) => changeSearch(e.target.value)} />
        {search ? (
          <button type="button" aria-label="Clear search" onClick={() => changeSearch('')}>
            <CloseIcon size={14} />
          </button>
        ) : null}
      </div>
      {found.length === 0 ? (
        <div className="fp-nothing">
          <p className="fp-nothing__title">No users found</p>
          <p>No users match "{search.trim()}". Try a different search term.</p>
        </div>
      ) : (
        <div className="fp-table-wrap">
          <table className="fp-table">
            <thead>
              <tr>
                {['User Name', 'App ID', 'Category', 'PAN Number', 'Qty', 'Price', 'Total', 'Time', 'Action'].map((h) => (
                  <th key={h} scope="col">
                    {h}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {shown.map((row) => (
                <tr key={row.id} data-testid="form-row">
                  <td>
                    <MaskedValue value={row.userName} type="name" />
                  </td>
                  <td title="Filled in by the bank">{row.appId || '—'}</td>
                  <td>{row.kind}</td>
                  <td>
                    <MaskedValue value={row.panNumber} type="pan" />
                  </td>
                  <td>{rowQuantity(row)}</td>
                  <td>{row.cutOff ? 'Cut-off' : `Rs ${rupeeFigure(row.pricePaise)}`}</td>
                  <td>Rs {rupeeFigure(rowAmount(row))}</td>
                  <td className="fp-time">{rowTime(row.createdAt)}</td>
                  <td>
                    <span className="fp-row-actions">
                      <button type="button" aria-label={`Edit form of ${mode.mask('name', row.userName)}`} title="Edit" onClick={() => onEdit(row)}>
                        <EditIcon />
                      </button>
                      <button
                        type="button"
                        aria-label={`Download form of ${mode.mask('name', row.userName)}`}
                        title="Download PDF"
                        disabled={busyId !== ''}
                        aria-busy={busyId === row.id}
                        onClick={() => onDownload(row)}
                      >
                        <DownloadIcon />
                      </button>
                    </span>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
      <div className="fp-pager">
        <span>
          Showing {found.length} of {rows.length} IPOs{searching ? ` (filtered by "${search.trim()}")` : ''}
        </span>
        <span className="fp-pager__pages">
          <button type="button" aria-label="Previous page" disabled={current === 0} onClick={() => setPage(current - 1)}>
            ←
          </button>
          Showing {current + 1} of {pages}
          <button type="button" aria-label="Next page" disabled={current >= pages - 1} onClick={() => setPage(current + 1)}>
            →
          </button>
        </span>
      </div>
    </section>
  );
}

function EditIcon() {
  return (
    <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" aria-hidden="true">
      <path d="M4 20h4L19 9l-4-4L4 16v4z" strokeLinejoin="round" />
      <path d="M13.5 6.5l4 4" />
    </svg>
  );
}

export function DownloadIcon() {
  return (
    <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" aria-hidden="true">
      <path d="M12 4v11m0 0l-4.5-4.5M12 15l4.5-4.5M5 19h14" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}
