import { useState, type ReactNode } from 'react';
import { countdownLabel } from '../rules';
import { SubscriptionCard } from '../subscription/SubscriptionCard';
import { CompanyVideo } from './CompanyVideo';
import type { DetailDocument } from './document';
import { GmpBlock } from './GmpBlock';
import { HeroExtras } from './HeroExtras';
import { exchangeText, isSme, type DetailModel } from './model';
import {
  AboutCard,
  ContactCard,
  Disclaimer,
  DocumentsCard,
  ExternalLinksCard,
  IssueSizeCard,
  LotSizeCard,
  MetricCards,
  ObjectsCard,
  PeersCard,
  PeopleCard,
  ReservationCard,
  ScheduleCard,
  ShareholdingCard,
  SkeletonCard,
  StrengthsRisksCard,
  ValuationsCard,
} from './DetailSections';
import { safeLink } from './sections';
import { useClosingCountdown } from './useDetail';
import './detail.css';

export interface DetailViewProps {
  model: DetailModel;
  doc: DetailDocument | undefined;
  docLoading: boolean;
  onBack: () => void;
  onApply: (model: DetailModel) => void;
  /** Present for administrators only. */
  deleteControl?: ReactNode;
}

const STATUS_LABEL = { OPEN: 'Open', UPCOMING: 'Upcoming', CLOSED: 'Closed' } as const;

function Logo({ model, doc }: { model: DetailModel; doc: DetailDocument | undefined }) {
  const [failed, setFailed] = useState(false);
  // The record's logo wins over the detail document's.
  const src = model.logoUrl || safeLink(doc?.logoUrl);
  if (src && !failed) {
    return <img className="detail-logo" src={src} alt={`${model.name} logo`} onError={() => setFailed(true)} />;
  }
  return (
    <span className="detail-logo detail-logo-placeholder" aria-hidden="true">
      {model.name.charAt(0).toUpperCase()}
    </span>
  );
}

export function DetailView({ model, doc, docLoading, onBack, onApply, deleteControl }: DetailViewProps) {
  const { remainingMs, closed } = useClosingCountdown(model);
  const status = closed ? 'CLOSED' : model.status;
  const label = remainingMs !== undefined && remainingMs > 0 ? countdownLabel(remainingMs) : undefined;
  const exchange = exchangeText(model.exchange);
  const meta: Array<[string, string | undefined]> = [
    ['Registrar: ', model.registrar || undefined],
    ['ISIN: ', model.isin || undefined],
    ['BSE Code: ', model.bseCode],
    ['Symbol: ', model.symbol || undefined],
  ];
  const videoUrl = doc?.videoUrl;

  return (
    <div className="detail-page">
      <div className="detail-header-row">
        <button type="button" className="detail-back" onClick={onBack}>
          <span aria-hidden="true">←</span> View Details
        </button>
        {deleteControl}
      </div>

      <section className="detail-card detail-hero" aria-label="IPO overview">
        <div className="detail-hero-main">
          <Logo model={model} doc={doc} />
          <div className="detail-hero-text">
            <h1 className="detail-name">{model.name}</h1>
            <div className="detail-badges">
              <span className={`detail-badge detail-status-${status.toLowerCase()}`} data-testid="detail-status">
                ● {STATUS_LABEL[status]}
              </span>
              {exchange !== '—' && <span className="detail-badge">{exchange}</span>}
              <span className="detail-badge">{isSme(model.subType) ? 'SME' : 'Mainboard'}</span>
              {model.issueType && <span className="detail-badge">{model.issueType}</span>}
              {model.isApplicableForSHA && <span className="detail-badge">SHA</span>}
              {model.isApplicableForEMP && <span className="detail-badge">EMP</span>}
            </div>
            <ul className="detail-meta">
              {meta
                .filter((entry): entry is [string, string] => entry[1] !== undefined)
                .map(([caption, value]) => (
                  <li key={caption}>
                    {caption}
                    <strong>{value}</strong>
                  </li>
                ))}
            </ul>
          </div>
          {status === 'OPEN' && (
            <button type="button" className="detail-apply" onClick={() => onApply(model)}>
              Apply for this IPO
            </button>
          )}
        </div>
        <GmpBlock model={model} />
        <HeroExtras model={model} />
      </section>

      <MetricCards model={model} />
      <LotSizeCard model={model} />
      <ScheduleCard model={model} doc={doc} />
      <SubscriptionCard ipoId={model.ipoId} countdownLabel={label} closed={status === 'CLOSED'} />
      <IssueSizeCard model={model} doc={doc} />
      <ShareholdingCard doc={doc} />
      {docLoading && <SkeletonCard />}
      <ObjectsCard model={model} doc={doc} />
      <ValuationsCard doc={doc} />
      <ReservationCard doc={doc} />
      <StrengthsRisksCard model={model} doc={doc} />
      <AboutCard model={model} doc={doc} />
      <PeopleCard doc={doc} />
      <PeersCard doc={doc} />
      <DocumentsCard model={model} doc={doc} />
      <ContactCard model={model} doc={doc} />
      <ExternalLinksCard model={model} />
      <Disclaimer model={model} doc={doc} />
      <CompanyVideo url={videoUrl} name={model.name} />
    </div>
  );
}
