import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { api, ServiceError } from '../../core/api';
import type { IpoRef, PageProps } from '../../core/frame';
import '../api';
import '../detail/api';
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
  const claims = btoa(JSON.stringify({ sub: '1', exp: 4102444800 })).replace(/=+$/, '');
  window.localStorage.setItem('authToken', `e30.${claims}.sig`);
  window.localStorage.setItem('auth', '1');
  window.localStorage.setItem('mobileNumber', '9000000001');
}

let fetchActive: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  fetchActive = vi
    .spyOn(api.ipo, 'fetchActive')
    .mockImplementation((_limit, _offset, status) =>
      Promise.resolve(status === 'Upcoming' ? records.upcoming : { ipos: records.open }),
    );
  vi.spyOn(api.ipo, 'fetchClosed').mockResolvedValue(records.closed);
  vi.spyOn(api.ipo, 'getDetail').mockRejectedValue(new Error('no document'));
  vi.spyOn(api.ipo, 'getSubscription').mockResolvedValue({ data: null });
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
    expect(fetchActive).toHaveBeenCalledWith(100, 0, 'Open');
    expect(fetchActive).toHaveBeenCalledWith(100, 0, 'Upcoming');
    expect(container.querySelector('img[src="x"]')).toBeNull();
    expect(within(screen.getByTestId('about-company')).getByText(hostile)).toBeInTheDocument();
    expect(within(screen.getByTestId('strengths-risks')).getByText(hostile)).toBeInTheDocument();
    expect(screen.getByText('Registrar:', { exact: false })).toHaveTextContent(`Registrar: ${hostile}`);
    expect(alert).not.toHaveBeenCalled();

    expect(screen.getByTestId('detail-status')).toHaveTextContent('● Upcoming');
    expect(screen.getAllByText('NSE & BSE')).toHaveLength(2);
    expect(screen.getByText('₹1100 – ₹1150')).toBeInTheDocument();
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
      () => fetchActive.mockRejectedValue(new Error('HTTP error! status: 500')),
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
    const record = { ipoId: 11, symbol: 'ALPHA', name: 'Alpha Ltd', gmp: { gmp_value: 0 }, maxPrice: 300 };
    render(<DetailPage {...props({ ipo: { symbol: 'ALPHA', originalData: record } as IpoRef, onApply })} />);
    expect(screen.getByText('₹0.00 (0.00%)')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Apply for this IPO' }));
    expect(onApply).toHaveBeenCalledWith(expect.objectContaining({ symbol: 'ALPHA', ipoId: 11, originalData: record }));
    expect(fetchActive).not.toHaveBeenCalled();
  });

  it.each([
    ['success', () => Promise.resolve({}), 'IPO deleted successfully.', true],
    ['a refusal', () => Promise.reject(new ServiceError('IPO has bids', 409)), 'IPO has bids', false],
  ])('lets an administrator delete after confirming (%s)', async (_name, answer, toast, leaves) => {
    signInAsAdmin();
    const remove = vi.spyOn(api.ipo, 'delete').mockImplementation(answer);
    const onBack = vi.fn();
    const record = { ipoId: 11, symbol: 'ALPHA', name: 'Alpha Ltd' };
    render(<DetailPage {...props({ ipo: { originalData: record } as IpoRef, onBack })} />);
    const user = userEvent.setup();

    await user.click(screen.getByRole('button', { name: 'Delete IPO' }));
    const dialog = screen.getByRole('dialog', { name: 'Delete IPO?' });
    expect(dialog).toHaveTextContent('Are you sure you want to delete "Alpha Ltd"? This action cannot be undone.');
    await user.click(within(dialog).getByRole('button', { name: 'Delete' }));

    expect(remove).toHaveBeenCalledWith('11');
    expect(await screen.findByText(toast)).toBeInTheDocument();
    expect(onBack).toHaveBeenCalledTimes(leaves ? 1 : 0);
  });
});
