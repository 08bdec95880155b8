import { formatRupees } from '../../core/format';
import { AddToCalendar } from '../calendar/AddToCalendar';
import { gmpEstimates } from '../rules';
import type { DetailModel } from './model';

function signed(value: number): string {
  const text = formatRupees(Math.abs(value));
  return value > 0 ? `+${text}` : value < 0 ? `-${text}` : text;
}

const tone = (value: number): string => (value > 0 ? 'up' : value < 0 ? 'down' : 'flat');

/** What the GMP suggests for listing day (labelled as estimates, left out without a GMP), and the calendar file. */
export function HeroExtras({ model }: { model: DetailModel }) {
  const e = gmpEstimates(model.record);
  return (
    <div className="detail-hero-extras">
      {e && (
        <div className="detail-estimates" data-testid="gmp-estimates">
          <div className="detail-gmp-label">Estimates from the GMP</div>
          <dl>
            <div>
              <dt>Est. Listing Price</dt>
              <dd>{formatRupees(e.listingPrice)}</dd>
            </div>
            {e.gainPerLot !== undefined && (
              <div>
                <dt>Est. Gain per Lot{e.lotSize !== undefined ? ` (${e.lotSize} shares)` : ''}</dt>
                <dd className={`detail-tone-${tone(e.gainPerLot)}`}>{signed(e.gainPerLot)}</dd>
              </div>
            )}
            {e.gainPerApplication !== undefined && (
              <div>
                <dt>
                  Est. Gain per Min. Application{e.minBidQuantity !== undefined ? ` (${e.minBidQuantity} shares)` : ''}
                </dt>
                <dd className={`detail-tone-${tone(e.gainPerApplication)}`}>{signed(e.gainPerApplication)}</dd>
              </div>
            )}
          </dl>
          <p className="detail-muted">
            Upper price plus the grey market premium, an unofficial figure: not a forecast of the listing.
          </p>
        </div>
      )}
      <AddToCalendar record={model.record} className="detail-calendar-button" />
    </div>
  );
}
