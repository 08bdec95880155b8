import { useState, type CSSProperties, type ReactNode } from 'react';
import { formatCrores, formatIndianNumber, formatRupees, formatSignedPercent } from '../../core/format';
import { formatOrdinalDate, parseIpoDate } from '../rules';
import type { DetailDocument, FlatRow } from './document';
import { categoryLots, quotaLimits } from './lots';
import { exchangeText, type DetailModel } from './model';
import { barWidth, objectsOfIssue } from './objects';
import { scheduleSteps, stepState } from './schedule';
import {
  companyContact,
  flatTable,
  issueSizeItems,
  priceBandText,
  reservationTable,
  registrarContact,
  safeLink,
  type ContactLine,
} from './sections';

type Doc = DetailDocument | undefined;


export function Card({ title, children, testId }: { title: string; children: ReactNode; testId?: string }) {
  return (
    <section className="detail-card" aria-label={title} data-testid={testId}>
      <h2 className="detail-card-title">{title}</h2>
      {children}
    </section>
  );
}

function ExternalLink({ href, children }: { href: string; children: ReactNode }) {
  return (
    <a href={href} target="_blank" rel="noopener noreferrer">
      {children}
    </a>
  );
}

type Tone = 'up' | 'down' | 'flat';
const toneOf = (n: number | undefined): Tone => (n === undefined || n === 0 ? 'flat' : n > 0 ? 'up' : 'down');

export function MetricCards({ model }: { model: DetailModel }) {
  const jsonTotal = model.issueSizeJson?.['TotalIssueSize'];
  const size = jsonTotal === undefined || jsonTotal === 0 ? model.totalIssueSize_Amount : jsonTotal;
  const metrics: Array<{ icon: string; label: string; value: string; below?: string | undefined; tone?: Tone }> = [
    {
      icon: '🏷️',
      label: 'Price Band',
      value: priceBandText(model.minPrice, model.maxPrice),
      below: model.cutoffPrice !== undefined ? `Cut-off: ${formatRupees(model.cutoffPrice)}` : undefined,
    },
    { icon: '📦', label: 'Lot Size', value: model.lotSize !== undefined ? `${formatIndianNumber(model.lotSize)} shares` : '—' },
    {
      icon: '🧾',
      label: 'Min Application',
      value: model.minBidQuantity !== undefined ? `${formatIndianNumber(model.minBidQuantity)} shares` : '—',
    },
    {
      icon: '💰',
      label: 'Issue Size',
      value: size !== undefined ? formatCrores(size) : '—',
      below:
        model.totalIssueSize_Shares !== undefined ? `${formatIndianNumber(model.totalIssueSize_Shares)} shares` : undefined,
    },
    { icon: '🪙', label: 'Face Value', value: model.faceValue !== undefined ? formatRupees(model.faceValue) : '—' },
    { icon: '🏛️', label: 'Exchange', value: exchangeText(model.exchange) },
  ];
  if (model.listingPrice !== undefined) {
    metrics.push({
      icon: '🔔',
      label: 'Listing Price',
      value: formatRupees(model.listingPrice),
      below: model.listingPrice_Percentage !== undefined ? formatSignedPercent(model.listingPrice_Percentage) : undefined,
      tone: toneOf(model.listingPrice_Percentage),
    });
  }
  if (model.currentPrice !== undefined) {
    metrics.push({
      icon: '📈',
      label: 'Current Price',
      value: formatRupees(model.currentPrice),
      below: model.currentPrice_Percentage !== undefined ? formatSignedPercent(model.currentPrice_Percentage) : undefined,
      tone: toneOf(model.currentPrice_Percentage),
    });
  }
  return (
    <div className="detail-metrics">
      {metrics.map((m) => (
        <div key={m.label} className="detail-metric">
          <span className="detail-metric-icon" aria-hidden="true">
            {m.icon}
          </span>
          <div className="detail-metric-label">{m.label}</div>
          <div className="detail-metric-value">{m.value}</div>
          {m.below && (
            <div className={m.tone ? `detail-metric-below detail-tone-${m.tone}` : 'detail-metric-below'}>{m.below}</div>
          )}
        </div>
      ))}
    </div>
  );
}

export function LotSizeCard({ model }: { model: DetailModel }) {
  const table = categoryLots(model);
  if (table.kind === 'none') return null;
  return (
    <Card title="Market Lot Size" testId="lot-cards">
      {table.kind === 'sme-missing-min-bid' ? (
        <p className="detail-muted">Lot size data not available.</p>
      ) : (
        <>
          <p className="detail-muted">
            Investors can bid for a minimum of {table.lotSize} shares and in multiples thereof. The cards below show
            the minimum and maximum investment by category, in terms of lots, shares and amount.
          </p>
          <div className="detail-lots">
            {table.cards.map((card, i) => (
              <div
                key={card.label}
                className="detail-lot"
                data-testid="lot-card"
                style={{ '--enter-delay': `${i * 60}ms` } as CSSProperties}
              >
                <div className="detail-lot-label">
                  {card.label}{' '}
                  <span className="detail-info" title={card.tooltip} aria-label={card.tooltip} role="img">
                    ⓘ
                  </span>
                </div>
                <dl className="detail-lot-figures">
                  <dt>Lots</dt>
                  <dd>{card.lots}</dd>
                  <dt>Shares</dt>
                  <dd>{formatIndianNumber(card.shares)}</dd>
                </dl>
                <div className="detail-lot-amount">{formatRupees(card.amount, 0)}</div>
                {card.note && <div className="detail-lot-note">{card.note}</div>}
              </div>
            ))}
          </div>
          <QuotaLimits model={model} />
        </>
      )}
    </Card>
  );
}

/** Employee and shareholder quotas have their own bid limits, shown beside the category cards. */
function QuotaLimits({ model }: { model: DetailModel }) {
  const quotas = quotaLimits(model);
  if (quotas.length === 0) return null;
  return (
    <ul className="detail-quotas" aria-label="Reserved quotas">
      {quotas.map((q) => (
        <li key={q.label} className="detail-quota">
          <strong>{q.label}</strong> <span className="detail-badge">{q.badge}</span>
          <span>Bids up to {formatRupees(q.limit, 0)}</span>
          <span className="detail-muted">{q.note}</span>
        </li>
      ))}
    </ul>
  );
}

function dateOfText(text: string): Date | undefined {
  const d = parseIpoDate(text);
  return d ? new Date(d.year, d.month - 1, d.day) : undefined;
}

export function ScheduleCard({ model, doc }: { model: DetailModel; doc: Doc }) {
  const steps = scheduleSteps(doc?.schedule, model.scheduleJson, model);
  if (steps.length === 0) return null;
  const today = new Date();
  const badge = { done: '✓ Done', today: '● Today', upcoming: 'Upcoming' } as const;
  return (
    <Card title="IPO Schedule">
      <ol className="detail-timeline">
        {steps.map((step) => {
          const state = stepState(dateOfText(step.date), today);
          return (
            <li key={step.label} className={`detail-step detail-step-${state}`}>
              <span className="detail-step-dot" aria-hidden="true" />
              <span className={`detail-step-badge detail-badge-${state}`}>{badge[state]}</span>
              <span className="detail-step-name">{step.label}</span>
              <span className="detail-step-date">{formatOrdinalDate(step.date)}</span>
            </li>
          );
        })}
      </ol>
    </Card>
  );
}

export function IssueSizeCard({ model, doc }: { model: DetailModel; doc: Doc }) {
  const shown = Boolean(model.issueSizeJson) || model.totalIssueSize_Amount !== undefined || Boolean(doc?.issueSize);
  if (!shown) return null;
  const items = issueSizeItems(doc?.issueSize, model.issueSizeJson);
  return (
    <Card title="Issue Size Breakdown">
      {items.length === 0 ? (
        <p className="detail-muted">Issue size data unavailable.</p>
      ) : (
        <div className="detail-figures">
          {items.map((item) => (
            <div key={item.label} className="detail-figure">
              <div className="detail-figure-label">{item.label}</div>
              <div className="detail-figure-value">{item.value}</div>
              <div className="detail-figure-caption">{item.caption}</div>
            </div>
          ))}
        </div>
      )}
    </Card>
  );
}

export function ShareholdingCard({ doc }: { doc: Doc }) {
  const holding = doc?.shareHolding;
  if (!holding) return null;
  const pre = holding.preIssueShares;
  const post = holding.postIssueShares;
  if (pre === undefined && post === undefined) return null;
  return (
    <Card title="Shareholding Pattern">
      <div className="detail-figures">
        {pre !== undefined && (
          <div className="detail-figure">
            <div className="detail-figure-label">Pre-Issue Shares</div>
            <div className="detail-figure-value">{formatIndianNumber(pre)}</div>
          </div>
        )}
        {post !== undefined && (
          <div className="detail-figure">
            <div className="detail-figure-label">Post-Issue Shares</div>
            <div className="detail-figure-value">{formatIndianNumber(post)}</div>
          </div>
        )}
      </div>
    </Card>
  );
}

export function ObjectsCard({ model, doc }: { model: DetailModel; doc: Doc }) {
  const detailsUrl = safeLink(model.detailsUrl);
  const result = objectsOfIssue(doc?.objectives ?? [], model.utilizationJson, detailsUrl);
  if (result.kind === 'none') return null;
  return (
    <Card title="Objects of the Issue" testId="objects-card">
      {result.kind === 'unavailable' ? (
        <p className="detail-muted">Utilization data not available.</p>
      ) : (
        <ul className="detail-objects">
          {result.rows.map((row, i) => {
            let figures: string;
            if (result.kind === 'document') {
              const parts = [
                row.percentage !== undefined ? `${row.percentage}%` : undefined,
                row.amountCr !== undefined ? formatCrores(row.amountCr) : undefined,
              ].filter(Boolean);
              figures = parts.length ? parts.join(' · ') : '—';
            } else {
              figures =
                (row.percentage !== undefined ? `${row.percentage}%` : '—') +
                (row.amountCr !== undefined ? ` · ${formatCrores(row.amountCr)}` : '');
            }
            return (
              <li key={`${row.label}-${i}`} className="detail-object">
                <div className="detail-object-head">
                  <span>
                    {row.label}
                    {row.link && <ExternalLink href={row.link}> (View more ↗)</ExternalLink>}
                  </span>
                  <span className="detail-object-figures">{figures}</span>
                </div>
                <div className="detail-bar" aria-hidden="true">
                  <div className="detail-bar-fill" style={{ width: `${barWidth(row.percentage)}%` }} />
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </Card>
  );
}

export function ValuationsCard({ doc }: { doc: Doc }) {
  const rows = doc?.valuations ?? [];
  if (rows.length === 0) return null;
  return (
    <Card title="Valuation & Financial Ratios">
      <div className="detail-figures">
        {rows.map((row) => (
          <div key={row.label} className="detail-figure">
            <div className="detail-figure-label">{row.label}</div>
            <div className="detail-figure-value">{row.value}</div>
          </div>
        ))}
      </div>
    </Card>
  );
}

function FlatTableView({ rows, label, ordered = false }: { rows: readonly FlatRow[]; label: string; ordered?: boolean }) {
  const table = ordered ? reservationTable(rows) : flatTable(rows);
  if (!table) return null;
  return (
    <div className="detail-table-wrap">
      <table className="detail-table" aria-label={label}>
        <thead>
          <tr>
            {table.columns.map((c) => (
              <th key={c.key} scope="col">
                {c.header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {table.rows.map((row, i) => (
            <tr key={i}>
              {table.columns.map((c) => (
                <td key={c.key} data-label={c.header}>
                  {row[c.key]}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

export function ReservationCard({ doc }: { doc: Doc }) {
  const rows = doc?.reservations ?? [];
  const breakup = doc?.reservationBreakup ?? [];
  const table = reservationTable(breakup);
  if (rows.length === 0 && !table) return null;
  return (
    <Card title="IPO Reservation">
      <ul className="detail-objects">
        {rows.map((row) => (
          <li key={row.label} className="detail-object">
            <div className="detail-object-head">
              <span>{row.label}</span>
              <span className="detail-object-figures">{row.percentage}%</span>
            </div>
            <div className="detail-bar" aria-hidden="true">
              <div className="detail-bar-fill" style={{ width: `${barWidth(row.percentage)}%` }} />
            </div>
          </li>
        ))}
      </ul>
      <FlatTableView rows={breakup} label="Reservation breakup" ordered />
    </Card>
  );
}

function ExpandableList({ items, mark, kind }: { items: string[]; mark: string; kind: string }) {
  const [expanded, setExpanded] = useState<ReadonlySet<number>>(new Set());
  const toggle = (i: number) =>
    setExpanded((was) => {
      const next = new Set(was);
      if (next.has(i)) next.delete(i);
      else next.add(i);
      return next;
    });
  return (
    <ul className="detail-points">
      {items.map((item, i) => {
        const open = expanded.has(i);
        return (
          <li key={i}>
            <button
              type="button"
              className={open ? 'detail-point detail-point-open' : 'detail-point'}
              aria-expanded={open}
              onClick={() => toggle(i)}
              data-kind={kind}
            >
              <span className="detail-point-mark" aria-hidden="true">
                {mark}
              </span>
              <span className="detail-point-text">{item}</span>
              <span className="detail-point-chevron" aria-hidden="true">
                ▾
              </span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}

export function StrengthsRisksCard({ model, doc }: { model: DetailModel; doc: Doc }) {
  const strengths = doc?.strengths.length ? doc.strengths : model.strengthsArr;
  const risks = doc?.risks.length ? doc.risks : model.risksArr;
  return (
    <Card title="Strengths & Risks" testId="strengths-risks">
      {strengths.length === 0 && risks.length === 0 ? (
        <p className="detail-muted">Data not available.</p>
      ) : (
        <div className="detail-two">
          {strengths.length > 0 && (
            <div>
              <h3 className="detail-subtitle">
                ✅ Strengths <span className="detail-count">{strengths.length}</span>
              </h3>
              <ExpandableList items={strengths} mark="✓" kind="strength" />
            </div>
          )}
          {risks.length > 0 && (
            <div>
              <h3 className="detail-subtitle">
                ⚠️ Risks <span className="detail-count">{risks.length}</span>
              </h3>
              <ExpandableList items={risks} mark="⚠" kind="risk" />
            </div>
          )}
        </div>
      )}
    </Card>
  );
}

export function AboutCard({ model, doc }: { model: DetailModel; doc: Doc }) {
  const about = model.aboutCompany ?? doc?.aboutCompany;
  if (!about) return null;
  return (
    <Card title="About the Company" testId="about-company">
      <p className="detail-about">{about}</p>
    </Card>
  );
}

export function PeopleCard({ doc }: { doc: Doc }) {
  const promoters = doc?.promoters ?? [];
  const managers = doc?.leadManagers ?? [];
  if (promoters.length === 0 && managers.length === 0) return null;
  return (
    <Card title="Promoters & Lead Managers">
      {promoters.length > 0 && (
        <>
          <h3 className="detail-subtitle">👤 Promoters</h3>
          <ul className="detail-chips">
            {promoters.map((p, i) => (
              <li key={i} className="detail-chip">
                {p}
              </li>
            ))}
          </ul>
        </>
      )}
      {managers.length > 0 && (
        <>
          <h3 className="detail-subtitle">🏛️ Lead Managers (BRLMs)</h3>
          <ul className="detail-chips">
            {managers.map((m, i) => (
              <li key={i} className="detail-chip">
                {m}
              </li>
            ))}
          </ul>
        </>
      )}
    </Card>
  );
}

export function PeersCard({ doc }: { doc: Doc }) {
  const peers = doc?.peers ?? [];
  if (!flatTable(peers)) return null;
  return (
    <Card title="Peer Comparison">
      <FlatTableView rows={peers} label="Peer Comparison" />
    </Card>
  );
}

export function DocumentsCard({ model, doc }: { model: DetailModel; doc: Doc }) {
  const links = [
    ['Draft Red Herring Prospectus (DRHP)', safeLink(doc?.drhpLink) ?? safeLink(model.doc_DRHF)],
    ['Red Herring Prospectus (RHP)', safeLink(doc?.rhpLink) ?? safeLink(model.doc_RHP)],
    ['Anchor Investor List', safeLink(doc?.anchorFileLink) ?? safeLink(model.doc_Anchor)],
  ].filter((entry): entry is [string, string] => entry[1] !== undefined);
  return (
    <Card title="Documents">
      {links.length === 0 ? (
        <p className="detail-muted">No documents available.</p>
      ) : (
        <ul className="detail-links">
          {links.map(([label, href]) => (
            <li key={label}>
              <ExternalLink href={href}>{label}</ExternalLink>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}

function ContactList({ lines }: { lines: ContactLine[] }) {
  return (
    <dl className="detail-contact">
      {lines.map((line) => (
        <div key={line.label} className="detail-contact-row">
          <dt>{line.label}</dt>
          <dd>
            {line.href && line.external && <ExternalLink href={line.href}>{line.value}</ExternalLink>}
            {line.href && !line.external && <a href={line.href}>{line.value}</a>}
            {!line.href && line.value}
          </dd>
        </div>
      ))}
    </dl>
  );
}

export function ContactCard({ model, doc }: { model: DetailModel; doc: Doc }) {
  const company = companyContact(doc?.companyContact);
  const registrar = doc?.registrarContact ? registrarContact(doc.registrarContact, model.registrar) : [];
  if (company.length === 0 && registrar.length === 0) return null;
  return (
    <Card title="Contact Details">
      <div className="detail-two">
        {company.length > 0 && (
          <div>
            <h3 className="detail-subtitle">🏢 Company Contact</h3>
            <ContactList lines={company} />
          </div>
        )}
        {registrar.length > 0 && (
          <div>
            <h3 className="detail-subtitle">📇 Registrar Contact</h3>
            <ContactList lines={registrar} />
          </div>
        )}
      </div>
    </Card>
  );
}

export function ExternalLinksCard({ model }: { model: DetailModel }) {
  const more = safeLink(model.detailsUrl);
  const source = safeLink(model.gmpSource);
  if (!more && !source) return null;
  return (
    <Card title="External Links">
      <ul className="detail-links">
        {more && (
          <li>
            <ExternalLink href={more}>View More about this IPO ↗</ExternalLink>
          </li>
        )}
        {source && (
          <li>
            <ExternalLink href={source}>GMP Source ↗</ExternalLink>
          </li>
        )}
      </ul>
    </Card>
  );
}

export function SkeletonCard() {
  return (
    <section className="detail-card detail-skeleton" aria-busy="true" aria-label="Loading more details">
      <div className="detail-skeleton-bar" />
      <div className="detail-skeleton-bar" />
      <div className="detail-skeleton-bar" />
    </section>
  );
}

export function Disclaimer({ model, doc }: { model: DetailModel; doc: Doc }) {
  const sources = doc?.sourcesFound ?? [];
  return (
    <footer className="detail-disclaimer">
      <p>
        <span aria-hidden="true">ℹ️</span> The information displayed on this page has been compiled to the best of our
        knowledge from publicly available sources and is intended purely for informational purposes. Vellora does not
        endorse, promote, or recommend any investment in any IPO. Investing in IPOs involves market risk — please read
        all related documents carefully and consult a SEBI-registered financial advisor before making any investment
        decision.
      </p>
      {model.updatedAt && <p>Data last updated: {formatOrdinalDate(model.updatedAt)}</p>}
      {sources.length > 0 && <p>Cross-verified against: {sources.join(', ')}</p>}
    </footer>
  );
}
