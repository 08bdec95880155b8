import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { envelope, failure } from '../../core/api/testing/records';
import { serviceFake, type FakeReply, type ServiceFake } from '../../core/api/testing/serviceFake';
import { signIn } from '../../core/api/testing/tokens';
import type { PageProps } from '../../core/frame';
import '../api';
import '../detail/api';
import { readIpoRecord } from '../records';
import { toIpoCard } from '../rules';
import '../subscription/api';
import DetailPage from './DetailPage';

const hostile = '<img src=x onerror=alert(1)>';

const records = {
  open: [{ ipoId: 11, symbol: 'ALPHA', name: 'Alpha Ltd', biddingEndDate: '2099-01-01' }],
  upcoming: [
    {
      ipoId: 12,
      symbol: 'ABC',
      isin: 'INE0ABC01011',
      name: hostile,
      registrar: hostile,
      aboutCompany: hostile,
      strengthsJson: JSON.stringify([hostile]),
      status: 'Upcoming',
      subType: 'MainBoard',
      exchange: 'Both',
      lotSize: 13,
      minPrice: 1100,
      maxPrice: 1150,
      utilizationOfProceedsJson: JSON.stringify({ CapitalExpenditure: '100 (40%)', WorkingCapital: '80 (35%)' }),
      biddingStartDate: '2099-01-01',
      biddingEndDate: '2099-01-03',
    },
  ],
  closed: { data: { ipos: [{ ipoId: 13, symbol: 'OLD', name: 'Old Ltd', status: 'Closed' }] } },
};

function props(overrides: Partial<PageProps> = {}): PageProps {
  return {
    page: 'ipo-details',
    navItem: 'dashboard',
    ipo: null,
    accountId: null,
    account: null,
    targetUserId: null,
    targetUserLabel: '',
    bid: null,
    bidId: null,
    mobile: '',
    onBack: vi.fn(),
    onApply: vi.fn(),
    onEditAccount: vi.fn(),
    onCodeSent: vi.fn(),
    onChangeNumber: vi.fn(),
    onSignedIn: vi.fn(),
    ...overrides,
  };
}

function signInAsAdmin() {
  signIn({ sub: '1', mobile: '9000000001', exp: 4102444800 }, '9000000001');
}

/** A card as the dashboard hands it over. */
const cardOf = (raw: Record<string, unknown>) => toIpoCard(readIpoRecord(raw), 0);

let service: ServiceFake;
const listReads = () => service.callsTo('GET ipo/CurrentUpcomingIPO');

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  service = serviceFake({
    'GET ipo/CurrentUpcomingIPO': (request): FakeReply => ({
      body: request.query.get('status') === 'Upcoming' ? records.upcoming : { ipos: records.open },
    }),
    'GET ipo/ClosedIPO': { body: records.closed },
    'GET ipo/IpoDetail': failure(404, 'no document'),
    'GET ipo/:id/subscription': { body: envelope(null) },
  });
});

afterEach(() => {
  vi.restoreAllMocks();
  window.history.replaceState(null, '', '/');
});

describe('IPO detail page', () => {
  it('finds an IPO opened by its address in any casing and shows service texts as text', async () => {
    window.history.replaceState(null, '', '/details/abc');
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
    const { container } = render(<DetailPage {...props()} />);

    expect(await screen.findByRole('heading', { level: 1, name: hostile })).toBeInTheDocument();
    expect(service.paths()).toEqual(
      expect.arrayContaining([
        'ipo/CurrentUpcomingIPO?limit=100&status=Open',
        'ipo/CurrentUpcomingIPO?limit=100&status=Upcoming',
        'ipo/ClosedIPO?limit=100',
      ]),
    );
    expect(container.querySelector('img[src="x"]')).toBeNull();
    expect(within(screen.getByTestId('about-company')).getByText(hostile)).toBeInTheDocument();
    expect(within(screen.getByTestId('strengths-risks')).getByText(hostile)).toBeInTheDocument();
    expect(screen.getByText('Registrar:', { exact: false })).toHaveTextContent(`Registrar: ${hostile}`);
    expect(alert).not.toHaveBeenCalled();

    expect(screen.getByTestId('detail-status')).toHaveTextContent('● Upcoming');
    expect(screen.getAllByText('NSE & BSE')).toHaveLength(2);
    expect(screen.getByText('₹1,100 – ₹1,150')).toBeInTheDocument();
    expect(screen.getAllByTestId('lot-card').map((c) => c.textContent)).toHaveLength(5);
    expect(within(screen.getByTestId('objects-card')).getByText('Other Utilization')).toBeInTheDocument();
    expect(screen.getByText('No GMP Data')).toBeInTheDocument();
    expect(await screen.findByText('Subscription data not yet available.')).toBeInTheDocument();
    expect(document.title).toBe(`${hostile} IPO Details - Vellora`);
    expect(screen.queryByRole('button', { name: 'Apply for this IPO' })).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Delete IPO' })).not.toBeInTheDocument();
  });

  it.each([
    ['an unknown symbol', () => undefined, 'IPO not found. Symbol: ZZZ'],
    [
      'a failed list read',
      () => service.route('GET ipo/CurrentUpcomingIPO', { status: 500 }),
      'Failed to load IPO details',
    ],
  ])('shows an error with Retry for %s', async (_name, arrange, text) => {
    arrange();
    window.history.replaceState(null, '', '/details/ZZZ');
    render(<DetailPage {...props()} />);
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Retry' })).toBeInTheDocument();
  });

  it('uses the payload record without reading the lists and offers Apply for an open IPO', async () => {
    window.history.replaceState(null, '', '/dashboard');
    const onApply = vi.fn();
    const card = cardOf({ ipoId: 11, symbol: 'ALPHA', name: 'Alpha Ltd', gmp: { gmp_value: 0 }, maxPrice: 300 });
    render(<DetailPage {...props({ ipo: card, onApply })} />);
    expect(screen.getByText('₹0.00 (0.00%)')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Apply for this IPO' }));
    expect(onApply).toHaveBeenCalledWith(expect.objectContaining({ symbol: 'ALPHA', ipoId: 11, record: card.record }));
    expect(listReads()).toHaveLength(0);
  });

  it.each<[string, FakeReply, string, boolean]>([
    ['success', { text: '' }, 'IPO deleted successfully.', true],
    ['a refusal', failure(409, 'IPO has bids'), 'IPO has bids', false],
    ['no such endpoint yet', failure(404, 'Not found'), 'Not found', false],
  ])('lets an administrator delete after confirming (%s)', async (_name, answer, toast, leaves) => {
    signInAsAdmin();
    service.route('DELETE ipo/:id', answer);
    const onBack = vi.fn();
    render(<DetailPage {...props({ ipo: cardOf({ ipoId: 11, symbol: 'ALPHA', name: 'Alpha Ltd' }), onBack })} />);
    const user = userEvent.setup();

    await user.click(screen.getByRole('button', { name: 'Delete IPO' }));
    const dialog = screen.getByRole('dialog', { name: 'Delete IPO?' });
    expect(dialog).toHaveTextContent('Are you sure you want to delete "Alpha Ltd"? This action cannot be undone.');
    await user.click(within(dialog).getByRole('button', { name: 'Delete' }));

    expect(service.callsTo('DELETE ipo/:id').map((call) => call.params.id)).toEqual(['11']);
    expect(await screen.findByText(toast)).toBeInTheDocument();
    expect(onBack).toHaveBeenCalledTimes(leaves ? 1 : 0);
  });
});
