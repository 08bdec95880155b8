// The application form: one IPO, one category, lots and price, the accounts to apply from, and one request that
// places every bid.
import { useEffect, useMemo, useRef, useState } from 'react';
import { api, errorMessage, logger } from '../../core/api';
import { navigate, type IpoRef } from '../../core/frame';
import { formatIndianNumber } from '../../core/format';
import { settings } from '../../core/config';
import { Modal, SuccessAnimation, UserFilter, showDialog, useUserFilter } from '../../core/widgets';
import { boardOf, closingCountdownMs, countdownLabel, isClosingWarning, marketNow } from '../../ipo';
import type { BidRequest } from '../api';
import { filterName, useUserList } from '../filterName';
import { bidPriceOf, categoryCode, categoryLabels, cutOffAllowed, defaultLots, lotRange, priceWithinBand } from '../rules/lots';
import { matchOption, payloadOption, toIpoOption, type IpoOption } from '../rules/options';
import { morePansAvailable, panKey, pruneSelection } from '../rules/selection';
import { AccountTable } from './AccountTable';
import { useApplyAccounts } from './useApplyAccounts';

const log = logger('');
const rupees2 = (n: number): string => `₹${formatIndianNumber(n, 2, 2)}`;
const lotText = (quantity: number, lots: number, amount: number): string => `${quantity} (${lots} ${lots === 1 ? 'lot' : 'lots'}) ${rupees2(amount)}`;

type Load = { kind: 'loading' } | { kind: 'error' } | { kind: 'ready'; options: IpoOption[] };
type FollowUp = null | 'more' | 'all';

export interface ApplyFormProps {
  ipoData: IpoRef | null;
  onBack: () => void;
}

function closingNote(option: IpoOption): string | undefined {
  const left = closingCountdownMs({ biddingEndDate: option.biddingEndDate, board: boardOf(option.subType), dailyEndTime: option.dailyEndTime }, marketNow());
  return isClosingWarning(left) && left !== undefined
    ? `Bidding closes in ${countdownLabel(left)}. We'll do our best to push your bid to the exchange right away, but we can't guarantee it's processed in time.`
    : undefined;
}

export function ApplyForm({ ipoData, onBack }: ApplyFormProps) {
  const filter = useUserFilter();
  const users = useUserList(filter.admin);
  const owner = filter.admin ? filter.selection : filter.currentUserId;
  const [load, setLoad] = useState<Load>({ kind: 'loading' });
  const [option, setOption] = useState<IpoOption | null>(null);
  const [label, setLabel] = useState('');
  const [lots, setLots] = useState<number | undefined>(undefined);
  const [customPrice, setCustomPrice] = useState('');
  const [cutOff, setCutOff] = useState(false);
  const [agreed, setAgreed] = useState(false);
  const [shake, setShake] = useState(false);
  const [selected, setSelected] = useState<string[]>([]);
  const [confirming, setConfirming] = useState(false);
  const [sending, setSending] = useState(false);
  const [succeeded, setSucceeded] = useState(false);
  const [followUp, setFollowUp] = useState<FollowUp>(null);
  const [guide, setGuide] = useState(false);
  const [reloadKey, setReloadKey] = useState(0);
  const sendingRef = useRef(false);
  const disclaimerRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    let current = true;
    api.ipo.fetchActive(100, 0, 'Open').then(
      (records) => {
        const now = marketNow();
        if (current) setLoad({ kind: 'ready', options: records.map((r) => toIpoOption(r, now)).filter((o) => o.status === 'OPEN') });
      },
      () => {
        if (current) setLoad({ kind: 'error' });
      },
    );
    return () => {
      current = false;
    };
  }, []);

  const choose = (next: IpoOption | null) => {
    setOption(next);
    setLabel('');
    setLots(undefined);
    setCustomPrice(next?.maxPrice !== undefined ? String(next.maxPrice) : '');
  };

  // The IPO of the navigation, once per payload.
  const [takenPayload, setTakenPayload] = useState<IpoRef | null>(null);
  if (load.kind === 'ready' && ipoData && takenPayload !== ipoData && load.options.length > 0) {
    setTakenPayload(ipoData);
    const found = matchOption(load.options, ipoData) ?? payloadOption(ipoData);
    if (found) choose(found);
  }

  const labels = useMemo(() => categoryLabels(option ?? undefined), [option]);
  const range = useMemo(() => (option && label ? lotRange(option, label) : undefined), [option, label]);
  const chosenLots = lots ?? defaultLots(range);
  const eligible = cutOffAllowed(label, chosenLots, option?.lotSize, option?.maxPrice);
  const [lastEligible, setLastEligible] = useState(eligible);
  if (lastEligible !== eligible) {
    setLastEligible(eligible);
    setCutOff(eligible);
  }
  const effectiveCutOff = eligible && cutOff;
  const price = bidPriceOf(effectiveCutOff, customPrice === '' ? undefined : Number(customPrice), option?.maxPrice);
  const quantity = option && label && chosenLots ? chosenLots * (option.lotSize ?? 0) : undefined;
  const amount = quantity !== undefined ? quantity * price : undefined;
  const priceBad = !effectiveCutOff && option !== null && customPrice !== '' && !priceWithinBand(Number(customPrice), option.minPrice, option.maxPrice);
  const notOpen = option !== null && option.status !== 'OPEN';
  const code = categoryCode(label);

  const data = useApplyAccounts(owner, option && label ? option.ipoId : '', code, reloadKey);
  const byId = useMemo(() => new Map(data.selectables.map((s) => [s.id, s])), [data.selectables]);
  const [lastInfo, setLastInfo] = useState(data.info);
  if (lastInfo !== data.info) {
    setLastInfo(data.info);
    const kept = pruneSelection(selected, data.info, byId);
    if (kept.length !== selected.length) setSelected(kept);
  }

  const message = (title: string, text: string, kind: 'error' | 'warning' = 'warning') => showDialog({ kind, title, body: text, confirmText: 'Okay' });

  const submit = async () => {
    if (sendingRef.current) return;
    if (!option || !label || selected.length === 0 || !chosenLots || !quantity) {
      await message('Required Fields Missing', 'Please select IPO, Category, Lot size, and check at least one Applicant Account from the table.');
      return;
    }
    if (notOpen) {
      await message('IPO Not Open', `${option.name} is not open for bidding right now.`);
      return;
    }
    if (!agreed) {
      await message('Acknowledge Disclaimers', 'Please read and check the confirmation box at the bottom to accept the Safety Notice and Terms of Service.');
      setTimeout(() => {
        disclaimerRef.current?.focus();
        setShake(true);
        setTimeout(() => setShake(false), 800);
      }, 100);
      return;
    }
    if (!effectiveCutOff && !priceWithinBand(Number(customPrice), option.minPrice, option.maxPrice)) {
      await message('Invalid Bid Price', `Please enter a custom bid price within the range ₹${option.minPrice ?? 0} to ₹${option.maxPrice ?? 0}.`);
      return;
    }
    setConfirming(true);
  };

  const send = async () => {
    if (!option || !chosenLots || !quantity || sendingRef.current) return;
    setConfirming(false);
    const ipoIdText = option.ipoId;
    if (!ipoIdText) return void message('Bid Submission Failed', 'IPO ID not found. Please select an IPO again.', 'error');
    const ipoId = Number(ipoIdText);
    if (!Number.isInteger(ipoId)) return void message('Bid Submission Failed', 'Invalid IPO ID. Please select the IPO again.', 'error');
    const items: BidRequest[] = [];
    for (const id of selected) {
      if (!byId.has(id)) return void message('Bid Submission Failed', `Account not found: ${id}`, 'error');
      items.push({
        applicantId: id,
        ipoId,
        bidQuantity: quantity,
        bidPrice: effectiveCutOff ? (option.maxPrice ?? option.cutOffPrice ?? option.minPrice ?? 0) : Number(customPrice),
        bidAtCutOff: effectiveCutOff,
        nseSubCategory: code,
        platform: 3,
      });
    }
    sendingRef.current = true;
    setSending(true);
    try {
      await api.bids.create(items);
      setSucceeded(true);
    } catch (error) {
      log.error('Bid submission failed:', error);
      await message('Bid Submission Failed', errorMessage(error, 'An unexpected error occurred while placing your bids. Please try again.'), 'error');
    } finally {
      sendingRef.current = false;
      setSending(false);
    }
  };

  const afterSuccess = () => {
    const submitted = new Set(selected.map((id) => panKey(byId.get(id)?.panNumber)));
    setSucceeded(false);
    setFollowUp(morePansAvailable(data.selectables, data.info.pans, submitted) ? 'more' : 'all');
  };

  if (load.kind === 'loading') {
    return (
      <div className="apply-page apply-state" role="status">
        <span className="bids-spinner" aria-hidden="true" /> Loading IPO data...
      </div>
    );
  }
  if (load.kind === 'error') {
    return (
      <div className="apply-page apply-state">
        <p role="alert">Failed to load data. Please try again.</p>
        <button type="button" className="apply-button" onClick={() => window.location.reload()}>
          Retry
        </button>
      </div>
    );
  }
  if (data.failed) {
    return (
      <div className="apply-page apply-state">
        <p role="alert">Failed to load accounts. Please try again.</p>
      </div>
    );
  }

  const noneOpen = load.options.length === 0 && !option;
  const note = option ? closingNote(option) : undefined;

  return (
    <div className="apply-page">
      <div className={noneOpen ? 'apply-inert' : undefined} inert={noneOpen || undefined}>
        <button type="button" className="bids-back" onClick={onBack}>
          ← Back
        </button>
        {filter.admin ? (
          <UserFilter
            label="Showing accounts for:"
            filterTitle="Filter accounts by user"
            resetTitle="Reset to My Accounts"
            selection={filter.selection}
            onChange={(next) => {
              filter.setSelection(next);
              setSelected([]);
            }}
            selectionName={filterName(filter.selection, filter.currentUserId, users)}
            filtered={filter.filtered}
            onReset={() => filter.setSelection(filter.currentUserId)}
          />
        ) : null}
        <section className="apply-card">
          <h2>Apply IPO</h2>
          <div className="apply-grid">
            <label className="apply-field">
              Select IPO *
              <span className="apply-select">
                <select
                  value={option?.id ?? ''}
                  onChange={(e) => {
                    const id = e.target.value;
                    choose(id === '' ? null : (load.options.find((o) => o.id === id) ?? option));
                  }}
                >
                  <option value="">{load.options.length ? 'Select IPO' : 'No OPEN IPOs available'}</option>
                  {option && !load.options.some((o) => o.id === option.id) ? <option value={option.id}>{option.displayName}</option> : null}
                  {load.options.map((o) => (
                    <option key={o.id} value={o.id}>
                      {o.displayName}
                    </option>
                  ))}
                </select>
              </span>
            </label>
            <label className="apply-field">
              Select Category *
              <select
                value={label}
                onChange={(e) => {
                  setLabel(e.target.value);
                  setLots(undefined);
                }}
              >
                <option value="">Select Category</option>
                {labels.map((l) => (
                  <option key={l} value={l}>
                    {l}
                  </option>
                ))}
              </select>
            </label>
          </div>
          {notOpen && option ? (
            <p className="apply-error" role="alert">
              {option.name} is not open for bidding right now ({option.status === 'UPCOMING' ? 'upcoming' : 'closed'}), so no bid can be placed.
            </p>
          ) : null}
          {option && label ? (
            <>
              {note ? <p className="apply-warning">{note}</p> : null}
              <div className="apply-grid">
                <label className="apply-field">
                  Lot *
                  <select value={chosenLots ?? ''} onChange={(e) => setLots(e.target.value === '' ? undefined : Number(e.target.value))}>
                    <option value="">Select Lots</option>
                    {range && range.options.length === 0 ? (
                      <option disabled value="hint" className="apply-hint">
                        No valid lots available for this category
                      </option>
                    ) : null}
                    {(range?.options ?? []).map((o) => (
                      <option key={o.lots} value={o.lots}>
                        {lotText(o.quantity, o.lots, o.amount)}
                      </option>
                    ))}
                  </select>
                </label>
                <div className="apply-field">
                  <span>
                    Bid Price (₹{option.minPrice ?? '—'} - ₹{option.maxPrice ?? '—'}) *
                  </span>
                  {eligible ? (
                    <label className="apply-check">
                      <input type="checkbox" checked={cutOff} onChange={(e) => {
                        setCutOff(e.target.checked);
                        if (!e.target.checked && option.maxPrice !== undefined) setCustomPrice(String(option.maxPrice));
                      }} />
                      Bid at Cut-off Price
                      <button type="button" className="apply-help" title="Learn more about Cut-off bidding rules" onClick={() => setGuide(true)}>
                        ?
                      </button>
                    </label>
                  ) : null}
                  {effectiveCutOff ? (
                    <>
                      <input disabled aria-label="Bid Price" value={`₹${option.maxPrice ?? option.cutOffPrice ?? ''} (Cut-off)`} />
                      <small className="apply-ok">✓ Maximizes allotment chances by matching the final issue price. Funds blocked at upper cap.</small>
                    </>
                  ) : (
                    <input
                      type="number"
                      aria-label="Bid Price"
                      step={1}
                      min={option.minPrice}
                      max={option.maxPrice}
                      className={priceBad ? 'apply-input--error' : undefined}
                      title={priceBad ? `Bid Price must be between ₹${option.minPrice ?? 0} and ₹${option.maxPrice ?? 0} in whole rupees` : undefined}
                      placeholder={`Enter price (₹${option.minPrice ?? ''} - ₹${option.maxPrice ?? ''})`}
                      value={customPrice}
                      onChange={(e) => setCustomPrice(e.target.value)}
                    />
                  )}
                </div>
                <label className="apply-field">
                  Quantity *
                  <input readOnly placeholder="Total quantity" value={quantity ?? ''} />
                </label>
                <label className="apply-field">
                  AMOUNT *
                  <input readOnly placeholder="Total investment amount" value={amount !== undefined ? rupees2(amount) : ''} />
                </label>
              </div>
            </>
          ) : null}
        </section>

        {option && label ? (
          <AccountTable
            accounts={data.accounts}
            selectables={data.selectables}
            info={data.info}
            selected={selected}
            onSelect={setSelected}
            loading={data.loading}
            filterUser={owner}
            admin={filter.admin}
            onUpiChanged={data.patchUpi}
          />
        ) : null}

        <section className="apply-card apply-disclaimer">
          <h3>Important Safety Notice &amp; Disclosures</h3>
          <p>
            <strong>⏰ Bidding Hours &amp; UPI Mandates: </strong>
            Bidding entries are stored in our system and processed on the stock exchange during official bidding hours (typically 10:00 AM to 5:00 PM on working days). Consequently, UPI payment mandate requests will only be generated and received on your UPI app during these specific hours.
          </p>
          <p>
            <strong>💸 Funds Handling Disclaimer: </strong>
            We do not collect, hold, or process any investment amounts. Bidding details are securely routed to the stock exchange. All payment mandates, UPI blocks, and ASBA holdings are managed directly between the exchange and your financial institution.
          </p>
          <p>
            <strong>🔍 Verify Before Confirming: </strong>
            While we strive to provide a seamless experience, anomalies can occur. Please carefully cross-check and verify all placed bids. For any disputes or support, contact us at{' '}
            <a href={`mailto:${settings.supportEmail}`}>{settings.supportEmail}</a>.
          </p>
          <p>
            <strong>🔒 Data Security &amp; Confidentiality: </strong>
            We respect your privacy. We never share or sell your data. All personal and transaction details (PAN, UPI, Demat) are fully encrypted and stored securely.
          </p>
          <label className={`apply-check${shake ? ' apply-shake' : ''}`}>
            <input ref={disclaimerRef} type="checkbox" checked={agreed} onChange={(e) => setAgreed(e.target.checked)} />I confirm that I have reviewed the bidding details and agree to the Terms, Disclaimers, and Privacy Policy.
          </label>
        </section>

        <div className="apply-bar">
          <button type="button" className="apply-button apply-button--ghost" onClick={onBack}>
            Back
          </button>
          <button type="button" className="apply-button" disabled={sending || notOpen} onClick={() => void submit()}>
            {sending ? 'Submitting...' : 'Submit'}
          </button>
        </div>
      </div>

      {noneOpen ? (
        <Modal label="No Active IPOs Available" width={560}>
          <div className="apply-modal">
            <h2>No Active IPOs Available</h2>
            <p>
              There are currently no open IPOs available for bidding. You can explore other sections of Vellora to manage your dashboard, check allotment status, track your bids, or update friends &amp; family investor accounts.
            </p>
            <div className="apply-tiles">
              {(
                [
                  ['IPO Dashboard', 'Check the list of all upcoming IPOs, details, and grey market premium (GMP) updates.', 'View Upcoming IPOs', 'dashboard'],
                  ['Track Placed Bids', 'Check the status of your applications, payment approvals, and bid details.', 'Check My Bids', 'bids'],
                  ['Allotment Status', 'Find out if you got share allotments for recently closed IPOs in one tap.', 'Check Allotment', 'allotment'],
                  ['Family & Friends Accounts', 'Manage demat details for family & friends to apply for multiple bids quickly.', 'Manage Accounts', 'accounts'],
                ] as const
              ).map(([title, text, action, page]) => (
                <div key={page} className="apply-tile">
                  <strong>{title}</strong>
                  <span>{text}</span>
                  <button type="button" className="apply-link-button" onClick={() => navigate({ page, navItem: page })}>
                    {action}
                  </button>
                </div>
              ))}
            </div>
            <button type="button" className="apply-button apply-button--ghost" onClick={onBack}>
              ← Go Back
            </button>
          </div>
        </Modal>
      ) : null}

      {confirming && option && chosenLots && quantity !== undefined ? (
        <Modal label="Confirm Your Bid" onDismiss={() => setConfirming(false)} width={480}>
          <div className="apply-modal">
            <h2>Confirm Your Bid</h2>
            <p>Please review the details below before placing your bid(s).</p>
            {note ? <p className="apply-warning">{note}</p> : null}
            <dl className="apply-summary">
              <dt>IPO</dt>
              <dd>{option.displayName}</dd>
              <dt>Category</dt>
              <dd>{label}</dd>
              <dt>Applicants Selected</dt>
              <dd>
                {selected.length} {selected.length === 1 ? 'account' : 'accounts'}
              </dd>
              <dt>Lot(s)</dt>
              <dd>
                {chosenLots} ({quantity} shares)
              </dd>
              <dt>Price</dt>
              <dd>{effectiveCutOff ? `₹${option.maxPrice ?? option.cutOffPrice ?? ''} (Cut-off)` : `₹${customPrice}`}</dd>
              <dt>Amount per Applicant</dt>
              <dd>{amount !== undefined ? rupees2(amount) : '--'}</dd>
            </dl>
            <div className="apply-modal__actions">
              <button type="button" className="apply-button apply-button--ghost" onClick={() => setConfirming(false)}>
                Cancel
              </button>
              <button type="button" className="apply-button" onClick={() => void send()}>
                Confirm &amp; Submit
              </button>
            </div>
          </div>
        </Modal>
      ) : null}

      {succeeded ? (
        <Modal label="Bid Submitted!" width={420}>
          <div className="apply-modal apply-modal--center">
            <SuccessAnimation size={88} onComplete={afterSuccess} />
            <h2>Bid Submitted!</h2>
            <p>Your IPO application has been placed successfully.</p>
          </div>
        </Modal>
      ) : null}

      {followUp ? (
        <Modal label={followUp === 'more' ? 'Want to add more accounts?' : 'All Bids Placed!'} width={460}>
          <div className="apply-modal apply-modal--center">
            <div className="apply-emoji" aria-hidden="true">
              {followUp === 'more' ? '👥' : '🎉'}
            </div>
            <h2>{followUp === 'more' ? 'Want to add more accounts?' : 'All Bids Placed!'}</h2>
            <p>
              {followUp === 'more'
                ? 'You still have other applicant accounts available for this IPO. Would you like to apply for them too?'
                : 'All of your applicant accounts have placed bids for this IPO. Please approve the UPI mandate request when it arrives on your app — best of luck for the allotment! 🍀'}
            </p>
            <div className="apply-modal__actions">
              <button type="button" className="apply-button apply-button--ghost" onClick={() => navigate({ page: 'bids', navItem: 'bids' })}>
                Check Bid Status
              </button>
              {followUp === 'more' ? (
                <button
                  type="button"
                  className="apply-button"
                  onClick={() => {
                    setFollowUp(null);
                    setSelected([]);
                    setReloadKey((k) => k + 1);
                  }}
                >
                  Select More Accounts
                </button>
              ) : (
                <button type="button" className="apply-button" onClick={() => navigate({ page: 'dashboard', navItem: 'dashboard' })}>
                  Apply for Another IPO
                </button>
              )}
            </div>
          </div>
        </Modal>
      ) : null}

      {guide ? (
        <Modal label="Cut-off Bidding Guide" onDismiss={() => setGuide(false)} width={520}>
          <div className="apply-modal">
            <h2>ℹ️ Cut-off Bidding Guide</h2>
            <p>Bidding at the "cut-off" means you agree to buy shares at whatever final issue price is determined by the book-building process.</p>
            <ul>
              <li>
                <strong>Exclusive to Retail Investors: </strong>Only retail individual investors, employees, and shareholders applying for amounts up to ₹2,00,000 can use this option.
              </li>
              <li>
                <strong>No Guesswork: </strong>Your application remains valid regardless of where the final price is fixed, maximizing your allotment chances.
              </li>
              <li>
                <strong>Funds Blocked at Upper Cap: </strong>Your funds are blocked in your bank account at the highest end of the price band. Any excess funds are automatically unblocked/refunded after allotment.
              </li>
              <li>
                <strong>Manual Price Constraint: </strong>If you bid below the final discovered price, your bid becomes invalid. Manual bids cannot be lower than the minimum price band floor.
              </li>
            </ul>
            <button type="button" className="apply-button" onClick={() => setGuide(false)}>
              Got it
            </button>
          </div>
        </Modal>
      ) : null}
    </div>
  );
}
