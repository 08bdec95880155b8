// "Popular UPI Apps": the handles each app issues, 40 rows a page.
import { Button } from '../../core/widgets';
import { type UpiApp, upiPageSize } from '../content/upis';

export interface UpiTableProps {
  apps: readonly UpiApp[];
  page: number;
  onPage: (page: number) => void;
}

export function UpiTable({ apps, page, onPage }: UpiTableProps) {
  const pages = Math.max(1, Math.ceil(apps.length / upiPageSize));
  const rows = apps.slice(page * upiPageSize, (page + 1) * upiPageSize);
  return (
    <section className="v-settings-section" aria-labelledby="v-upi-title">
      <h2 id="v-upi-title" className="v-settings-section__title">
        Popular UPI Apps ({String(apps.length).padStart(2, '0')})
      </h2>
      <table className="v-settings-table">
        <thead>
          <tr>
            <th scope="col">Item</th>
            <th scope="col">Handle</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((app, i) => (
            <tr key={`${app.item}-${String(i)}`}>
              <td>{app.item}</td>
              <td className="v-settings-table__handle">{app.handle}</td>
            </tr>
          ))}
        </tbody>
      </table>
      {apps.length > upiPageSize && (
        <div className="v-settings-pager">
          <Button variant="secondary" size="small" disabled={page === 0} onClick={() => onPage(page - 1)}>
            Previous
          </Button>
          <Button variant="secondary" size="small" disabled={page >= pages - 1} onClick={() => onPage(page + 1)}>
            Next
          </Button>
        </div>
      )}
    </section>
  );
}
